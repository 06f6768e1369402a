// wingallery on the host: the launcher gives it a front-end (terminal, window or headless).
#include "launcher/launcher.h"
#include "wingallery/gallery.h"

int main(int argc, char** argv) {
    return pc::host::launch(
        argc, argv,
        {"wingallery", "Shows the menus and windows of the text-window library.",
         wingallery::program, pc::host::Display::terminal});
}
