// The text screen as UTF-8 lines for the user's scrollback when the program has ended: the rows
// from the first to the last that are not blank, without trailing blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pc::host::term {

std::string screen_text(std::span<const uint8_t> cells);

}  // namespace pc::host::term
