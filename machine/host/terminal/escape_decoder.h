// The fallback decoder for escape sequences that ncurses hands back undecoded (its terminfo entry
// for the TERM in use does not list them: `ESC [ H` under some entries, Shift/Ctrl+F keys under
// screen and tmux, the modifier forms of the Linux console and rxvt).
#pragma once

#include <optional>
#include <string_view>

#include "terminal/host_key.h"

namespace pc::host::term {

// Terminals whose key sequences differ beyond the xterm forms that every family shares.
enum class TermFamily { xterm, linux_console, rxvt, screen };
TermFamily term_family(std::string_view term);

struct EscapeDecode {
    std::optional<HostKey> key;  // empty: a sequence we recognise as one but have no key for
    size_t consumed = 0;         // bytes of the input that the result stands for (at least 1)
};

// `bytes` starts with ESC and holds what arrived with it (what follows a control or a second ESC
// is not looked at). ESC alone is the Esc key; ESC and a printable character is Alt with that
// key; ESC [ and ESC O start a key sequence (csi_reader.h frames it).
EscapeDecode decode_escape(std::string_view bytes, TermFamily family);

}  // namespace pc::host::term
