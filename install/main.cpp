// install: puts the game from its set of floppy disks onto the hard disk.
#include "instt/installer.h"
#include "launcher/launcher.h"

int main(int argc, char** argv) {
    return pc::host::launch(argc, argv,
                            {"install", "Installs the game from its disk set onto a hard disk.",
                             instt::main, pc::host::Display::terminal});
}
