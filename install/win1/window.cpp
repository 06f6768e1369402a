// Windows: the outer rectangle, the two save buffers, open, close and delete.
#include <new>

#include "console/console.h"
#include "win1/win1.h"

namespace win1 {

namespace {

int16_t i16(int v) {
    return static_cast<int16_t>(v);
}

// A buffer of `cells` cells, or none (with the library's message) when memory runs out.
std::optional<CellBuffer> new_buffer(int cells) {
    try {
        // The count is doubled because a text cell takes a character and an attribute. A zero or
        // negative count gives an empty buffer instead of turning into a huge size_t.
        return CellBuffer(static_cast<size_t>(cells > 0 ? cells : 0) * 2);
    } catch (const std::bad_alloc&) {
        console::cputs("Not enough memory !");
        return std::nullopt;
    }
}

void fill_blank(const TextWindow& w) {
    for (int y = w.top; y <= w.bottom; ++y) {
        for (int x = w.left; x <= w.right; ++x) _cpoke(' ', i16(x), i16(y), 0, 0, w.back, w.blink);
    }
}

}  // namespace

// The area that opening may overwrite: one cell left and above for a frame, and more on the right
// and below for a shadow, held at the screen edges. Columns 10 to 20 give 9 to 23; a right edge of
// 78 gives 80, not 81.
Rect outer_rect(const TextWindow& w) {
    const int left = w.left > 1 ? w.left - 1 : w.left;
    const int top = w.top > 1 ? w.top - 1 : w.top;
    const int right = (w.right >= 78 && w.right <= 80) ? 80 : w.right + 3;
    const int bottom = (w.bottom >= 24 && w.bottom <= 25) ? 25 : w.bottom + 2;
    return {i16(left), i16(top), i16(right), i16(bottom)};
}

// An upper bound for outer_rect, whose size shrinks at the screen edges. Columns 10 to 20 and rows
// 5 to 8 give 7 * 15 = 105 cells, which matches 9 to 23 by 4 to 10.
int outer_buffer_cells(const TextWindow& w) {
    const int cells = (w.bottom - w.top + 4) * (w.right - w.left + 5);
    return cells > console::kCells ? console::kCells : cells;
}

int inner_buffer_cells(const TextWindow& w) {
    return (w.bottom - w.top + 1) * (w.right - w.left + 1);
}

std::unique_ptr<TextWindow> _window_create(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                           int16_t back, int16_t blink) {
    auto w = std::make_unique<TextWindow>();
    w->left = left;
    w->top = top;
    w->right = right;
    w->bottom = bottom;
    w->back = back;
    w->blink = blink;
    return w;
}

void _window_extrn_save(TextWindow& w) {
    if (!w.outer_save) return;
    const Rect r = outer_rect(w);
    if (console::gettext(r.left, r.top, r.right, r.bottom, *w.outer_save) == 0) {
        console::cputs("Fail to save text");
    }
}

// The rectangle is worked out again from the present edges, so they must be the same as when the
// save was made. Code that moves or resizes a window closes it first for this reason.
void _window_extrn_restore(TextWindow& w) {
    if (!w.outer_save) return;
    const Rect r = outer_rect(w);
    if (console::puttext(r.left, r.top, r.right, r.bottom, *w.outer_save) == 0) {
        console::cputs("Fail to restore text");
    }
}

void _window_intern_save(TextWindow& w) {
    if (!w.inner_save) return;
    if (console::gettext(w.left, w.top, w.right, w.bottom, *w.inner_save) == 0) {
        console::cputs("Fail to save window");
    }
}

void _window_intern_restore(TextWindow& w) {
    if (!w.inner_save) return;
    if (console::puttext(w.left, w.top, w.right, w.bottom, *w.inner_save) == 0) {
        console::cputs("Fail to restore window");
    }
}

void _window_open(TextWindow& w, int16_t restore) {
    if (w.is_open == 1) return;
    // The screen underneath must be copied before anything is drawn over it. Without memory the
    // window still opens, but closing it cannot put that screen back.
    w.outer_save = new_buffer(outer_buffer_cells(w));
    _window_extrn_save(w);
    if (restore == 1 && w.inner_save) {
        _window_intern_restore(w);
    } else {
        fill_blank(w);
    }
    // The contents are on the screen now, and the next close takes a fresh copy.
    w.inner_save.reset();
    w.is_open = 1;
}

void _window_close(TextWindow& w, int16_t restore) {
    if (w.is_open != 1) return;
    // The contents are copied first, since restoring the outer rectangle overwrites them. With
    // restore other than 1 the window stays visible although it counts as closed.
    w.inner_save = new_buffer(inner_buffer_cells(w));
    _window_intern_save(w);
    if (restore == 1) _window_extrn_restore(w);
    w.outer_save.reset();
    w.is_open = 0;
}

void _window_delete(std::unique_ptr<TextWindow>& w) {
    if (!w) return;
    if (w->is_open == 1) _window_close(*w, 1);
    w.reset();
}

}  // namespace win1
