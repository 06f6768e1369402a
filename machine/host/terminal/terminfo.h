// String capabilities of the current terminal (term.h is kept out of other files: it defines a
// lower-case macro for every capability name, `tone` and `lines` among them).
#pragma once

#include <string>

namespace pc::host::term {

// The capability's value, or empty when the terminal does not have it.
std::string terminfo_string(const char* name);

// Whether terminal type `term` can move the cursor anywhere (terminfo cup), as a full screen
// needs; true for a type terminfo does not know (ncurses says so itself when it starts).
bool places_cursor(const std::string& term);

}  // namespace pc::host::term
