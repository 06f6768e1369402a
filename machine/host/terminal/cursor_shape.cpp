/*
 * Reduces the cursor's two scan line registers to one of three shapes, then gives that shape as a
 * number for either way of setting a terminal's cursor.
 */
#include "terminal/cursor_shape.h"

namespace pc::host::term {

namespace {
constexpr uint8_t kHideBit = 0x20;
constexpr uint8_t kLineMask = 0x1F;
constexpr uint8_t kFirstUnderlineLine = 5;
}  // namespace

CursorShape cursor_shape(uint8_t start, uint8_t end) {
    if (start & kHideBit) return CursorShape::hidden;
    const auto first = static_cast<uint8_t>(start & kLineMask);
    const auto last = static_cast<uint8_t>(end & kLineMask);
    // Equal lines are still a visible cursor, one line high.
    if (first > last) return CursorShape::hidden;
    return first >= kFirstUnderlineLine ? CursorShape::underline : CursorShape::block;
}

int decscusr_parameter(CursorShape shape) {
    switch (shape) {
        case CursorShape::block:
            return 1;
        case CursorShape::underline:
            return 3;
        case CursorShape::hidden:
            break;
    }
    // Reached for hidden only; 0 is itself a valid DECSCUSR value, the default cursor, so callers
    // must hide the cursor by other means.
    return 0;
}

int curs_set_level(CursorShape shape) {
    switch (shape) {
        case CursorShape::block:
            return 2;
        case CursorShape::underline:
            return 1;
        case CursorShape::hidden:
            break;
    }
    return 0;
}

}  // namespace pc::host::term
