// Resizing a menu's window from the keyboard, the menu redrawn at each size.
#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

using namespace detail;

int16_t _menu_size(TextWindow& w, int16_t shadow, const Menu& m, WindowFrame* frame) {
    // Room is kept for a one-cell frame below and right of the window, frame or not; the window
    // keeps at least one row and is never narrower than the menu's column.
    const WindowLimits framed = window_limits(true);
    const SizeLimits size{framed.most_right, framed.most_bottom, 0, column_width(m) - 1};
    // Always the shadow of a framed window.
    const auto shadow_type = shadow == 1 ? std::optional<int16_t>(1) : std::nullopt;
    return size_loop(w, frame, size, shadow_type, [&] { _menu_mapping(w, m); });
}

}  // namespace win1
