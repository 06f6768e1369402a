// wingallery on the host: the launcher gives it a front-end (terminal, window or headless).
#include "launcher/launcher.h"
#include "wingallery/gallery.h"

namespace {

// What --help and the manual page say of the program; {command} is the name it was called by.
constexpr const char* kAbout =
    "{command} shows the installer's text-window library at work on the 80x25 colour text "
    "screen: a menu bar whose pull-down menus lead to column and paged menus, windows to move "
    "and resize, a pager with its scroll bar, and a text entry field. The bottom line says "
    "which keys work at each moment. It ends with exit code 0.\n"
    "\n"
    "Keys:\n"
    "  Left, Right   along the menu bar; in an open menu, to the next menu\n"
    "  Enter, Down   open a menu; choose the entry under the bar\n"
    "  a letter      the menu or entry whose hot key it is\n"
    "  Esc           close a menu or leave a demo; on the menu bar, leave the gallery (so "
    "does Exit, then \"Leave the gallery\")\n"
    "\n"
    "Files:\n"
    "  none          the gallery reads and writes no files\n"
    "\n"
    "Examples:\n"
    "  In this terminal, then in a window:\n"
    "    $ {command}\n"
    "    $ {command} --display window\n";

}  // namespace

int main(int argc, char** argv) {
    return pc::host::launch(
        argc, argv, {"wingallery", kAbout, wingallery::program, pc::host::Display::terminal});
}
