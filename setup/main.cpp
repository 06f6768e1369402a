// setup: the options screen of the game, on the emulated PC. It draws in 640x350 graphics: in a
// window where there is a display, else in the terminal it runs in (or headless, for scripts).
#include "config_file.h"
#include "launcher/launcher.h"
#include "setup_run.h"

namespace {

// What --help and the manual page say of the program; {command} is the name it was called by.
constexpr const char* kAbout =
    "{command} shows the game's options screen in 640x350 EGA graphics: the music, the game's "
    "speed and the sound effects, then \"Save and leave\" and \"Leave, no save\" (the words "
    "are those of the picture file). It opens a window where there is a display (DISPLAY or "
    "WAYLAND_DISPLAY is set), else it draws the screen as a picture in the terminal it runs "
    "in; --display headless runs it with a key script. It ends with exit code 0.\n"
    "\n"
    "Keys:\n"
    "  Up, Down      move among the five rows\n"
    "  Left, Right   change the setting of the row (rows 1 to 3)\n"
    "  Space, Enter  leave: from \"Leave, no save\" nothing is written; from any other row "
    "the three settings are saved in CONFIG.QMB\n"
    "\n"
    "Files:\n"
    "  SETUP.15      read at start: the pictures of the screen's words (mkpicture makes "
    "one)\n"
    "  CONFIG.QMB    written on leaving with saving: three bytes, one for each of the first "
    "three rows\n"
    "  Both are in the current directory of drive C: the current directory, or the folder "
    "that --mount C=PATH names (the folder the game was installed into).\n"
    "\n"
    "Examples:\n"
    "  Set the options of the game installed into ~/games/VELK:\n"
    "    $ {command} --mount C=~/games/VELK\n"
    "  The same in this terminal, even where a display exists:\n"
    "    $ {command} --mount C=~/games/VELK --display terminal\n";

}  // namespace

int main(int argc, char** argv) {
    return pc::host::launch(argc, argv,
                            {"setup", kAbout, setup::setup_program, pc::host::Display::graphics,
                             setup::failed_read_meaning});
}
