#include "common/screen_change.h"

#include <algorithm>
#include <span>
#include <utility>

#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::host {

namespace {

// Where the parts of a text screen lie in what screen_source gives: the palette and the mode,
// the cursor (its place, then its first and last lines, 20 and 21), blinking and its phase, then
// the cells.
struct TextSource {
    static constexpr size_t kMode = 17, kCursorX = 18, kCursorY = 19, kCursorEnd = 21, kBlink = 22,
                            kCharactersOn = 23, kCursorOn = 24, kCells = 25;
};

// What the picture of the screen is made of (mode, palette, planes or cells, cursor, blink phase).
void screen_source(Machine& m, BlinkPhase phase, std::vector<uint8_t>& out) {
    const VideoState& v = m.video();
    out.assign(v.palette.begin(), v.palette.end());
    out.push_back(v.mode);
    if (v.mode == kGraphicsMode) {
        for (size_t p = 0; p < 4; ++p) {
            const auto plane = std::as_const(m.ega()).plane(p);
            out.insert(out.end(), plane.begin(), plane.end());
        }
    } else {
        // Text blinks and has a cursor; graphics has neither.
        out.insert(out.end(), {v.cursor_x, v.cursor_y, v.cursor_start, v.cursor_end, v.blink,
                               phase.characters_on, phase.cursor_on});
        static_assert(std::tuple_size_v<decltype(v.palette)> == TextSource::kMode);
        const auto cells = std::as_const(m).text_cells();
        out.insert(out.end(), cells.begin(), cells.end());
    }
}

}  // namespace

RowBand ScreenChange::look(Machine& m, BlinkPhase phase) {
    screen_source(m, phase, taken_);
    if (taken_ == shown_) return {};
    const RowBand changed =
        m.video().mode == kGraphicsMode ? changed_graphics_rows() : changed_text_rows();
    // Only what looks no different (a blink with nothing blinking): shown as it is.
    if (changed.empty()) shown();
    return changed;
}

void ScreenChange::shown() {
    std::swap(taken_, shown_);
}

RowBand ScreenChange::changed_text_rows() const {
    using S = TextSource;
    const RowBand all{0, kTextRows};
    if (taken_.size() != shown_.size() || taken_.size() < S::kCells) return all;
    const auto differs = [&](size_t from, size_t to) {
        return !std::equal(taken_.begin() + static_cast<ptrdiff_t>(from),
                           taken_.begin() + static_cast<ptrdiff_t>(to + 1),
                           shown_.begin() + static_cast<ptrdiff_t>(from));
    };
    // The palette, the mode or what bit 7 means: every row.
    if (differs(0, S::kMode) || differs(S::kBlink, S::kBlink)) return all;
    const auto row_band = [](size_t row) {
        return row < kTextRows ? RowBand{row, row + 1} : RowBand{};
    };
    RowBand changed;
    constexpr size_t kRowBytes = kTextColumns * 2;
    for (size_t row = 0; row < kTextRows; ++row) {
        const size_t at = S::kCells + row * kRowBytes;
        const bool cells_differ = differs(at, at + kRowBytes - 1);
        // A blink of the characters redraws the rows with a blinking cell.
        bool blinks = false;
        if (differs(S::kCharactersOn, S::kCharactersOn) && taken_[S::kBlink]) {
            for (size_t x = 1; x < kRowBytes && !blinks; x += 2) blinks = taken_[at + x] & 0x80;
        }
        if (cells_differ || blinks) changed = changed.joined(row_band(row));
    }
    // The cursor: where it was and where it is.
    if (differs(S::kCursorX, S::kCursorEnd) || differs(S::kCursorOn, S::kCursorOn)) {
        changed =
            changed.joined(row_band(shown_[S::kCursorY])).joined(row_band(taken_[S::kCursorY]));
    }
    return changed;
}

RowBand ScreenChange::changed_graphics_rows() const {
    constexpr size_t kPlanesBytes = Ega::kPlaneCount * Ega::kPlaneBytes;
    const RowBand all{0, kGraphicsHeight};
    if (taken_.size() != shown_.size() || taken_.size() < kPlanesBytes) return all;
    const size_t head = taken_.size() - kPlanesBytes;  // palette and mode
    if (!std::equal(taken_.begin(), taken_.begin() + static_cast<ptrdiff_t>(head), shown_.begin()))
        return all;
    const auto before = std::as_bytes(std::span(shown_));
    const auto after = std::as_bytes(std::span(taken_));
    RowBand changed;
    for (size_t p = 0; p < Ega::kPlaneCount; ++p) {
        const size_t at = head + p * Ega::kPlaneBytes;
        changed =
            changed.joined(changed_rows(before.subspan(at, Ega::kPlaneBytes),
                                        after.subspan(at, Ega::kPlaneBytes), Ega::kBytesPerLine));
    }
    return changed;
}

}  // namespace pc::host
