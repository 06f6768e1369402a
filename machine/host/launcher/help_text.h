// What --help says beyond the options, and the wrapping that fits it to the terminal.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace pc::host {

// The name a command gives itself in --help, --version and its messages: the one it was called
// by (the last part of argv[0]), so that an installed wrapper or link speaks as itself; `fallback`
// when argv[0] is missing or empty.
std::string command_name(int argc, char** argv, const std::string& fallback);

// `text` with each "{command}" replaced by `name`: a program's description speaks of the command
// by the name it was called by.
std::string with_command_name(std::string_view text, std::string_view name);

// CLI11's help laid out for people and for help2man: the usage line, then what the program does,
// then the options, each with the name of its value only (CLI11 would add what a check accepts,
// as in "KB:UINT in [64 - 640]", which the option's own text says in words).
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
};

// Host keys, how to quit, exit codes and key scripts in a few lines, for every program.
std::string launcher_help_footer();

// The width to wrap help to: the terminal's when standard output is one, else $COLUMNS, else 80.
int help_width();

// Breaks each line longer than `width` between words. A continued line is indented to where the
// line's text column starts (after a run of two or more blanks past its first word, as in an
// option list), or else to the line's own indent.
std::string wrap_help(std::string_view text, int width);

}  // namespace pc::host
