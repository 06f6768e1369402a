#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace pc::host::term {

std::string terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

}  // namespace pc::host::term
