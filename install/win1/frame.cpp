// Frames: a border in one of five styles around a window, with a centred title.
#include <array>
#include <cstring>

#include "win1/win1.h"

namespace win1 {

namespace {

struct BorderGlyphs {
    uint8_t top_left, top, top_right, side, bottom_left, bottom, bottom_right;
};

// Code page 437 box drawing; style 0 is the plain-character border used for any other style.
constexpr std::array<BorderGlyphs, 5> kStyles{{
    {0x5C, 0x2D, 0x2F, 0x7C, 0x2F, 0x2D, 0x5C},  // \-/ | /-\ .
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9},  // single
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC},  // double
    {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD},  // double sides, single top and bottom
    {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE},  // single sides, double top and bottom
}};

const BorderGlyphs& glyphs_of(int16_t style) {
    return (style >= 1 && style <= 4) ? kStyles[static_cast<size_t>(style)] : kStyles[0];
}

}  // namespace

std::unique_ptr<WindowFrame> _frame_create(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                           int16_t style, const char* title, int16_t title_fore,
                                           int16_t title_bright, int16_t title_back,
                                           int16_t title_blink, int16_t border_fore,
                                           int16_t border_bright, int16_t border_back,
                                           int16_t border_blink) {
    auto f = std::make_unique<WindowFrame>();
    f->left = left;
    f->top = top;
    f->right = right;
    f->bottom = bottom;
    f->style = style;
    f->title = title;
    f->title_color = {title_fore, title_bright, title_back, title_blink};
    f->border_color = {border_fore, border_bright, border_back, border_blink};
    return f;
}

void _frame_mapping(const WindowFrame& f) {
    const BorderGlyphs& g = glyphs_of(f.style);
    const CellColor& c = f.border_color;
    auto poke = [&c](uint8_t ch, int x, int y) {
        _cpoke(ch, static_cast<int16_t>(x), static_cast<int16_t>(y), c.fore, c.bright, c.back,
               c.blink);
    };
    poke(g.top_left, f.left, f.top);
    poke(g.top_right, f.right, f.top);
    poke(g.bottom_left, f.left, f.bottom);
    poke(g.bottom_right, f.right, f.bottom);
    for (int x = f.left + 1; x <= f.right - 1; ++x) {
        poke(g.top, x, f.top);
        poke(g.bottom, x, f.bottom);
    }
    for (int y = f.top + 1; y <= f.bottom - 1; ++y) {
        poke(g.side, f.left, y);
        poke(g.side, f.right, y);
    }
    const auto n = static_cast<long>(std::strlen(f.title));
    const long w = f.right - f.left - 1;  // cells between the top corners
    if (n <= w) {
        const CellColor& t = f.title_color;
        _spoke(f.title, static_cast<int16_t>(f.left + 1 + (w - n) / 2), f.top, t.fore, t.bright,
               t.back, t.blink);
    }
}

}  // namespace win1
