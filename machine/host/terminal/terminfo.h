// String capabilities of the current terminal (term.h is kept out of other files: it defines a
// lower-case macro for every capability name, `tone` and `lines` among them).
#pragma once

#include <string>

namespace pc::host::term {

// The capability's value, or empty when the terminal does not have it.
std::string terminfo_string(const char* name);

// What terminfo says of terminal type `term`.
enum class TerminalKind {
    unknown,       // no such type here
    line_by_line,  // cannot move the cursor anywhere (dumb): no full screen is possible
    full_screen,
};
TerminalKind terminal_kind(const std::string& term);

}  // namespace pc::host::term
