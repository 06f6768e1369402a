/*
 * Draws the machine's screen into an RGB image and works out when its blinking changes.
 * screen_image picks by video mode: graphics combines the four EGA planes into palette indexes,
 * while text looks up each cell's glyph and colours and lays the cursor over them. graphics_image
 * and text_image size a fresh image and hand its whole height to graphics_rows and text_rows,
 * which can also repaint part of an image that already has the right size. The phase from
 * blink_phase matters to text only.
 */
#include "common/screen_image.h"

#include <algorithm>
#include <array>
#include <span>

#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::host {

namespace {

// Line-drawing characters C0h-DFh carry their eighth column into the gap column, so that
// horizontal lines join up.
constexpr bool extends_into_gap(uint8_t code) {
    return code >= 0xC0 && code <= 0xDF;
}

// The cursor's scan lines are given for an 8-line cell by most programs; stretch them to the
// font's height when they fit in 8 lines.
struct CursorLines {
    int first, last;
};
// There is no cursor when bit 5 of the start line is set or the start lies below the end. Both
// lines of the result are inclusive and counted in the font's own lines.
std::optional<CursorLines> cursor_lines(const VideoState& v, int height) {
    if ((v.cursor_start & 0x20) || v.cursor_start > v.cursor_end) return std::nullopt;
    if (v.cursor_end < 8) {
        return CursorLines{v.cursor_start * height / 8, (v.cursor_end + 1) * height / 8 - 1};
    }
    return CursorLines{std::min<int>(v.cursor_start, height - 1),
                       std::min<int>(v.cursor_end, height - 1)};
}

}  // namespace

bool screen_blinks(const Machine& m) {
    const VideoState& v = m.video();
    if (v.mode == kGraphicsMode) return false;
    // Only whether there is a cursor matters here, and that does not depend on the height given.
    if (cursor_lines(v, 16) && v.cursor_x < kTextColumns && v.cursor_y < kTextRows) return true;
    if (!v.blink) return false;
    const auto cells = m.text_cells();
    for (size_t at = 1; at < cells.size(); at += 2) {
        if (cells[at] & 0x80) return true;
    }
    return false;
}

BlinkPhase blink_phase(const Machine& m, uint64_t ms) {
    if (!screen_blinks(m)) return {};
    // At 120 ms the characters are in interval 0 and shown, while the cursor is in interval 1 and
    // hidden.
    return BlinkPhase{(ms / kCharacterBlinkMs) % 2 == 0, (ms / kCursorBlinkMs) % 2 == 0};
}

uint64_t ms_to_blink_change(uint64_t ms) {
    // At 120 ms this is the smaller of 109 and 108. It is never zero: exactly on a change it
    // counts to the next one.
    return std::min(kCharacterBlinkMs - ms % kCharacterBlinkMs,
                    kCursorBlinkMs - ms % kCursorBlinkMs);
}

void graphics_rows(Machine& m, Image& image, size_t top, size_t bottom) {
    const Ega& ega = m.ega();
    const auto& palette = m.video().palette;
    // The 16 colours once, then eight pixels a byte from the four planes together: this runs
    // for every changed frame, so it avoids a per-pixel lookup through the EGA.
    std::array<Rgb, 16> colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = ega_rgb(palette[i]);
    const std::array<std::span<const uint8_t>, 4> planes = {ega.plane(0), ega.plane(1),
                                                            ega.plane(2), ega.plane(3)};
    constexpr size_t kRowBytes = kGraphicsWidth / 8;
    Rgb* out = image.pixels.data() + top * kGraphicsWidth;
    for (size_t at = top * kRowBytes; at < bottom * kRowBytes; ++at) {
        const uint8_t p0 = planes[0][at], p1 = planes[1][at], p2 = planes[2][at],
                      p3 = planes[3][at];
        for (int bit = 7; bit >= 0; --bit) {
            // Plane 0 gives the lowest bit of the index and plane 3 the highest, so a dot set in
            // planes 0 and 2 alone has colour 5.
            const unsigned index = ((p0 >> bit) & 1u) | (((p1 >> bit) & 1u) << 1) |
                                   (((p2 >> bit) & 1u) << 2) | (((p3 >> bit) & 1u) << 3);
            *out++ = colours[index];
        }
    }
}

Image graphics_image(Machine& m) {
    Image image{kGraphicsWidth, kGraphicsHeight, {}};
    image.pixels.resize(kGraphicsWidth * kGraphicsHeight);
    graphics_rows(m, image, 0, kGraphicsHeight);
    return image;
}

void text_rows(const Machine& m, const ConsoleFont& font, BlinkPhase phase, Image& image,
               size_t first, size_t last) {
    const VideoState& v = m.video();
    const auto cells = m.text_cells();
    const auto height = static_cast<size_t>(font.height);
    const auto cursor = cursor_lines(v, font.height);
    constexpr size_t kRows = kTextRows, kColumns = kTextColumns;
    for (size_t row = first; row < std::min(last, kRows); ++row) {
        for (size_t col = 0; col < kColumns; ++col) {
            const size_t at = (row * kColumns + col) * 2;
            const uint8_t code = cells[at];
            const uint8_t attribute = cells[at + 1];
            // With blinking on, bit 7 blinks the character; with it off, it brightens the back.
            const bool blinks = v.blink && (attribute & 0x80);
            // Attribute 9Eh has background 1 and blinks while blinking is on; with it off, the
            // background is 9.
            const uint8_t back_index = v.blink ? (attribute >> 4) & 0x07 : attribute >> 4;
            const Rgb fore = ega_rgb(v.palette[attribute & 0x0F]);
            const Rgb back = ega_rgb(v.palette[back_index]);
            const bool glyph_shown = !blinks || phase.characters_on;
            const bool cursor_here =
                cursor && phase.cursor_on && row == v.cursor_y && col == v.cursor_x;
            for (size_t y = 0; y < height; ++y) {
                const auto line = static_cast<int>(y);
                const bool cursor_line =
                    cursor_here && line >= cursor->first && line <= cursor->last;
                Rgb* out = &image.pixels[(row * height + y) * image.width + col * kCellWidth];
                for (size_t x = 0; x < kCellWidth; ++x) {
                    // The ninth column repeats dot 7 for line-drawing characters; -1 leaves it in
                    // the background colour for the others.
                    const int dot_x = x < 8 ? static_cast<int>(x) : extends_into_gap(code) ? 7 : -1;
                    const bool dot = dot_x >= 0 && font.dot(code, dot_x, line);
                    // The cursor takes the character's foreground colour and shows even while the
                    // character itself is blinked off.
                    out[x] = (glyph_shown && dot) || cursor_line ? fore : back;
                }
            }
        }
    }
}

Image text_image(const Machine& m, const ConsoleFont& font, BlinkPhase phase) {
    constexpr size_t kRows = kTextRows, kColumns = kTextColumns;
    Image image{kColumns * kCellWidth, kRows * static_cast<size_t>(font.height), {}};
    image.pixels.resize(image.width * image.height);
    text_rows(m, font, phase, image, 0, kRows);
    return image;
}

Image screen_image(Machine& m, const ConsoleFont& font, BlinkPhase phase) {
    if (m.video().mode == kGraphicsMode) return graphics_image(m);
    return text_image(m, font, phase);
}

}  // namespace pc::host
