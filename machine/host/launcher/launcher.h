// The launcher: options, mounts and front-end around one DOS program, as its host command.
#pragma once

#include <string>

#include "core/machine.h"

namespace pc::host {

// `graphics`: a window where a display exists, else the terminal on standard output (for a
// program that draws in graphics mode).
enum class Display { terminal, window, headless, graphics };

struct ProgramInfo {
    std::string name;  // the host command's name
    // What the program does, its keys, files and examples, for --help and the manual page, in
    // paragraphs and the headings "Keys:", "Files:" and "Examples:"; "{command}" stands for the
    // name the program was called by.
    std::string description;
    Program program;
    Display default_display = Display::terminal;
};

// Exit codes of the launcher itself.
inline constexpr int kExitBadUsage = 2;
// In place of the program's 0 when its standard output could not be written.
inline constexpr int kExitOutputLost = 1;
inline constexpr int kExitStuck = 124;
inline constexpr int kExitPowerOff = 130;

int launch(int argc, char** argv, const ProgramInfo& info);

}  // namespace pc::host
