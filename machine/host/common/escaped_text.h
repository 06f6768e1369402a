// Text from outside (a path, a folder name, a line of a key script) made safe to show in a
// terminal or a window title: control bytes would move the cursor, clear the screen or retitle
// the terminal, and bytes that are not UTF-8 garble what follows.
#pragma once

#include <string>
#include <string_view>

namespace pc::host {

// `text` with every control character (C0, DEL and C1) and every byte that is not part of a
// well-formed UTF-8 sequence written as \xNN; all else is kept as it is.
std::string escaped(std::string_view text);

}  // namespace pc::host
