/*
 * Reads terminfo capabilities, and probes a terminal type without disturbing the current one.
 */
#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace pc::host::term {

std::string terminfo_string(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr returns -1 for a name that is no string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

TerminalKind terminal_kind(const std::string& term) {
    // setupterm replaces cur_term, so the caller's is kept here and put back after the probe's is
    // freed.
    TERMINAL* const current = cur_term;
    int status = 0;
    if (setupterm(term.c_str(), -1, &status) != OK) return TerminalKind::unknown;
    const bool places = !terminfo_string("cup").empty();
    del_curterm(cur_term);
    set_curterm(current);
    return places ? TerminalKind::full_screen : TerminalKind::line_by_line;
}

}  // namespace pc::host::term
