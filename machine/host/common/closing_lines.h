// The text screen as lines for the user's terminal when the program has ended (its closing
// lines, "Install OK !!" among them): the rows from the first to the last that are not blank,
// without trailing blanks or colours. A row wider than the terminal is broken into lines of
// `width` characters, so that nothing depends on how the terminal wraps. The terminal and the
// window front-ends both leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace pc::host {

// `glyph`: how one character code is written.
std::string closing_lines(std::span<const uint8_t> cells, size_t width,
                          const std::function<std::string(uint8_t)>& glyph);

}  // namespace pc::host
