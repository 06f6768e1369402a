// install: puts the game from its set of floppy disks onto the hard disk.
#include "instt/installer.h"
#include "launcher/launcher.h"

namespace {

// What --help and the manual page say of the program; {command} is the name it was called by.
constexpr const char* kAbout =
    "{command} puts the game from its set of floppy disks onto the hard disk. Drive A: holds "
    "the set of floppy disks (folders or disk images, the first one inserted) and drive C: is "
    "the hard disk to install onto. The installer shows the product name from the first "
    "disk's DISK.DSK and asks for the source drive, the target drive and the target directory "
    "(A:, C: and VELK proposed). It then copies each disk's whole tree into the target "
    "directory, asking for the next disk until the last one is in, and ends with one line: "
    "\"Install OK !!\" (exit code 0), or \"Quit install !\", \"Install label error !\" or "
    "\"Install error !!\" (exit code 1).\n"
    "\n"
    "Keys:\n"
    "  Enter        keep the proposed answer\n"
    "  Y            start the installation; N asks the questions again\n"
    "  Esc          quit without installing\n"
    "  Ctrl+F4      insert the next disk when the installer asks for it (or Ctrl+] then n), "
    "then press any key\n"
    "\n"
    "Files:\n"
    "  DISK.DSK     on each disk of the set: the product name, the disk's number and (on the "
    "first disk) the number of the last disk, one line each\n"
    "\n"
    "Examples:\n"
    "  Install the sample game into ~/games/VELK, from the sample disks of the package:\n"
    "    $ d=/usr/share/diskset/examples\n"
    "    $ mkdir -p ~/games\n"
    "    $ {command} --mount A=$d/DISK1,$d/DISK2 --mount C=~/games\n";

}  // namespace

// The arguments go on exactly as received: options such as the --mount shown in kAbout are not
// examined in this function. The value launch returns becomes the exit code of the process, which
// kAbout documents as 0 or 1.
int main(int argc, char** argv) {
    // The braces fill one parameter by position, so program name, help text, installer entry point
    // and display kind must keep this order. instt::main is passed as a function, not called here.
    // kAbout is plain text that does not follow the installer by itself: a changed key, proposed
    // answer or closing message has to be edited there too.
    return pc::host::launch(argc, argv,
                            {"install", kAbout, instt::main, pc::host::Display::terminal});
}
