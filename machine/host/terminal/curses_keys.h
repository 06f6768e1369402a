// Keys that ncurses decoded itself (KEY_UP, KEY_F(13), the extended kUP5 ... names) as PC keys.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/host_key.h"

namespace pc::host::term {

// `code` is what wget_wch returned with KEY_CODE_YES; `name` is keyname(code), which is how the
// extended keys (codes past KEY_MAX, assigned at run time) are known.
std::optional<HostKey> key_for_curses(int code, std::string_view name);

}  // namespace pc::host::term
