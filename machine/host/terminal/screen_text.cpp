/*
 * Leaves the choice of rows and the line breaking to closing_lines, and supplies only the text for
 * each character code.
 */
#include "terminal/screen_text.h"

#include "common/closing_lines.h"
#include "common/cp437.h"
#include "terminal/plain_glyphs.h"

namespace pc::host::term {

std::string screen_text(std::span<const uint8_t> cells, size_t width, bool unicode) {
    return closing_lines(cells, width, [unicode](uint8_t ch) {
        return unicode ? cp437_to_utf8(ch) : std::string(1, plain_glyph(ch).ascii);
    });
}

}  // namespace pc::host::term
