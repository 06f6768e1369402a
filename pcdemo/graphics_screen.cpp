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

// Digits, capitals and a few signs as 3x5 dots, a row of three bits (leftmost in bit 2) a line.
using DotGlyph = std::array<uint8_t, 5>;
constexpr DotGlyph dot_glyph(char c) {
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
    constexpr std::array<DotGlyph, 26> kLetters = {{
        {2, 5, 7, 5, 5},  // A
        {6, 5, 6, 5, 6},  // B
        {7, 4, 4, 4, 7},  // C
        {6, 5, 5, 5, 6},  // D
        {7, 4, 6, 4, 7},  // E
        {7, 4, 6, 4, 4},  // F
        {7, 4, 5, 5, 7},  // G
        {5, 5, 7, 5, 5},  // H
        {7, 2, 2, 2, 7},  // I
        {1, 1, 1, 5, 7},  // J
        {5, 5, 6, 5, 5},  // K
        {4, 4, 4, 4, 7},  // L
        {5, 7, 7, 5, 5},  // M
        {5, 7, 7, 7, 5},  // N
        {7, 5, 5, 5, 7},  // O
        {7, 5, 7, 4, 4},  // P
        {7, 5, 5, 7, 1},  // Q
        {6, 5, 6, 5, 5},  // R
        {7, 4, 7, 1, 7},  // S
        {7, 2, 2, 2, 2},  // T
        {5, 5, 5, 5, 7},  // U
        {5, 5, 5, 5, 2},  // V
        {5, 5, 7, 7, 5},  // W
        {5, 5, 2, 5, 5},  // X
        {5, 5, 2, 2, 2},  // Y
        {7, 1, 2, 4, 7},  // Z
    }};
    if (c >= '0' && c <= '9') return kDigits[static_cast<size_t>(c - '0')];
    if (c >= 'A' && c <= 'Z') return kLetters[static_cast<size_t>(c - 'A')];
    if (c == '-') return {0, 0, 7, 0, 0};
    if (c == ',') return {0, 0, 0, 2, 4};
    return {0, 0, 0, 0, 0};
}

// The hint in the top right corner, which says how to leave the screen.
constexpr std::string_view kHint = "ESC BACK";
// The legend: what a cell's two colours mean, and what the cells are.
constexpr std::string_view kUpText = "KEY UP", kDownText = "KEY HELD DOWN";
constexpr std::string_view kCellsText = "A CELL PER SCAN CODE, 00-7F, 16 A ROW";

constexpr int kDot = 4;                  // a dot of a digit is 4x4 pixels
constexpr int kDigitAdvance = 4 * kDot;  // three dots and a gap: two bytes
constexpr int kLegendDot = 2;            // the legend's smaller dots
constexpr int kLegendAdvance = 4 * kLegendDot;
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

void draw_dots(PlanarPainter& painter, int x, int y, const DotGlyph& rows, int dot = kDot) {
    painter.fill(x, y, 3 * dot, 5 * dot, L::kBackground);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
            if ((rows[static_cast<size_t>(row)] >> (2 - col)) & 1) {
                painter.fill(x + col * dot, y + row * dot, dot, dot, L::kCounter);
            }
        }
    }
}

void draw_digit(PlanarPainter& painter, int x, int y, int digit) {
    draw_dots(painter, x, y, dot_glyph(static_cast<char>('0' + digit)));
}

void draw_text(PlanarPainter& painter, int x, int y, std::string_view text, int dot) {
    for (size_t i = 0; i < text.size(); ++i) {
        draw_dots(painter, x + static_cast<int>(i) * 4 * dot, y, dot_glyph(text[i]), dot);
    }
}

void draw_hint(PlanarPainter& painter) {
    draw_text(painter, L::kHintX, L::kHintY, kHint, kDot);
}

void draw_legend(PlanarPainter& painter) {
    constexpr int kTextGap = L::kSwatchWidth + kLegendAdvance;
    painter.fill(L::kUpSwatchX, L::kLegendY, L::kSwatchWidth, L::kSwatchHeight, L::kKeyUp);
    draw_text(painter, L::kUpSwatchX + kTextGap, L::kLegendY, kUpText, kLegendDot);
    painter.fill(L::kDownSwatchX, L::kLegendY, L::kSwatchWidth, L::kSwatchHeight, L::kKeyDown);
    draw_text(painter, L::kDownSwatchX + kTextGap, L::kLegendY, kDownText, kLegendDot);
    draw_text(painter, L::kUpSwatchX, L::kLegendY + L::kLegendLineStep, kCellsText, kLegendDot);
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
            draw_legend(painter);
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
