// The launcher: options, mounts and front-end around one DOS program, as its host command.
#pragma once

#include <string>

#include "core/machine.h"
#include "run/run_notes.h"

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
    // What the program makes of a file it could not read, said on leaving beside the line that
    // names the file.
    FailedReadMeaning failed_read_means = {};
};

// Exit codes of the launcher itself (named in core/exit_codes.h).
using pc::kExitBadUsage;
using pc::kExitOutputLost;
using pc::kExitPowerOff;
using pc::kExitStuck;

int launch(int argc, char** argv, const ProgramInfo& info);

}  // namespace pc::host
