// What --help says beyond the options, and the wrapping that fits it to the terminal.
#pragma once

#include <string>
#include <string_view>

namespace pc::host {

// Host keys, how to quit, exit codes and key scripts in a few lines, for every program.
std::string launcher_help_footer();

// The width to wrap help to: the terminal's when standard output is one, else $COLUMNS, else 80.
int help_width();

// Breaks each line longer than `width` between words. A continued line is indented to where the
// line's text column starts (after a run of two or more blanks past its first word, as in an
// option list), or else to the line's own indent.
std::string wrap_help(std::string_view text, int width);

}  // namespace pc::host
