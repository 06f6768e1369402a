#include "graphics_screen.h"

#include <array>
#include <optional>
#include <string_view>

#include "own_handlers.h"
#include "planar_painter.h"

namespace demo {

namespace {

using L = GraphicsLayout;

constexpr uint8_t kGraphicsMode = 0x10, kTextMode = 0x03;

// Digits 0-9 as 3x5 dots, a row of three bits (leftmost in bit 2) per line.
using DotGlyph = std::array<uint8_t, 5>;
constexpr std::array<DotGlyph, 10> kDigits = {{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 3, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

// The letters of the hint in the top right corner, which says how to leave the screen.
constexpr std::string_view kHint = "ESC BACK";
constexpr DotGlyph letter_glyph(char c) {
    switch (c) {
        case 'A':
            return {2, 5, 7, 5, 5};
        case 'B':
            return {6, 5, 6, 5, 6};
        case 'C':
            return {7, 4, 4, 4, 7};
        case 'E':
            return {7, 4, 6, 4, 7};
        case 'K':
            return {5, 5, 6, 5, 5};
        case 'S':
            return {7, 4, 7, 1, 7};
        default:
            return {0, 0, 0, 0, 0};
    }
}

constexpr int kDot = 4;                  // a dot of a digit is 4x4 pixels
constexpr int kDigitAdvance = 4 * kDot;  // three dots and a gap: two bytes
constexpr int kCounterDigits = 6;
constexpr int kCounterX = 8, kCounterY = 8;
constexpr int kBarX = 8, kBarY = 36, kBarHeight = 8, kBarStep = 16, kBarSteps = 38;

void set_mode(pc::Machine& m, uint8_t mode) {
    pc::Regs r;
    r.ax = mode;  // AH = 00h: set video mode
    m.int86(0x10, r);
}

void draw_key_cell(PlanarPainter& painter, int code, bool down) {
    const int x = code % L::kGridColumns * L::kCellWidth + L::kCellInset;
    const int y = L::kGridTop + code / L::kGridColumns * L::kCellHeight + L::kCellInset;
    painter.fill(x, y, L::kCellWidth - 2 * L::kCellInset, L::kCellHeight - 2 * L::kCellInset,
                 down ? L::kKeyDown : L::kKeyUp);
}

void draw_dots(PlanarPainter& painter, int x, int y, const DotGlyph& rows) {
    painter.fill(x, y, 3 * kDot, 5 * kDot, L::kBackground);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            if ((rows[static_cast<size_t>(row)] >> (2 - col)) & 1) {
                painter.fill(x + col * kDot, y + row * kDot, kDot, kDot, L::kCounter);
            }
        }
    }
}

void draw_digit(PlanarPainter& painter, int x, int y, int digit) {
    draw_dots(painter, x, y, kDigits[static_cast<size_t>(digit)]);
}

void draw_hint(PlanarPainter& painter) {
    for (size_t i = 0; i < kHint.size(); ++i) {
        draw_dots(painter, L::kHintX + static_cast<int>(i) * kDigitAdvance, L::kHintY,
                  letter_glyph(kHint[i]));
    }
}

// The tick count in digits and a bar that grows by a step a tick and starts over.
void draw_ticks(PlanarPainter& painter, uint32_t ticks) {
    uint32_t rest = ticks;
    for (int i = kCounterDigits - 1; i >= 0; --i) {
        draw_digit(painter, kCounterX + i * kDigitAdvance, kCounterY, static_cast<int>(rest % 10));
        rest /= 10;
    }
    const int length = static_cast<int>(ticks % kBarSteps + 1) * kBarStep;
    painter.fill(kBarX, kBarY, length, kBarHeight, L::kBar);
    painter.fill(kBarX + length, kBarY, kBarSteps * kBarStep - length, kBarHeight, L::kBackground);
}

}  // namespace

void run_graphics_screen(pc::Machine& m) {
    set_mode(m, kGraphicsMode);
    {
        KeyboardState keys;
        uint32_t ticks = 0;
        const KeyboardHook keyboard_hook(m, keys);
        const TimerHook timer_hook(m, ticks);

        KeyboardState shown = keys;
        std::optional<uint32_t> shown_ticks;
        {
            PlanarPainter painter(m);
            for (int code = 0; code < L::kGridColumns * L::kGridRows; ++code) {
                draw_key_cell(painter, code, false);
            }
            draw_hint(painter);
        }
        // Between frames the program sleeps until an interrupt; only what changed is drawn.
        while (!keys.escape_pressed) {
            {
                PlanarPainter painter(m);
                for (size_t code = 0; code < keys.down.size(); ++code) {
                    if (keys.down[code] == shown.down[code]) continue;
                    draw_key_cell(painter, static_cast<int>(code), keys.down[code]);
                    shown.down[code] = keys.down[code];
                }
                if (shown_ticks != ticks) {
                    draw_ticks(painter, ticks);
                    shown_ticks = ticks;
                }
            }
            m.halt();
        }
    }
    set_mode(m, kTextMode);
}

}  // namespace demo
