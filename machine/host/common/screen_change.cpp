#include "common/screen_change.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/screen_source.h"
#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::host {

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
    const auto differs = [&](size_t at) { return taken_[at] != shown_[at]; };
    // The palette, the mode or what bit 7 means: every row.
    for (size_t at = 0; at <= S::kMode; ++at) {
        if (differs(at)) return all;
    }
    if (differs(S::kBlink)) return all;
    const auto row_band = [](size_t row) {
        return row < kTextRows ? RowBand{row, row + 1} : RowBand{};
    };
    RowBand changed;
    constexpr size_t kRowBytes = kTextColumns * 2;
    for (size_t row = 0; row < kTextRows; ++row) {
        const size_t at = S::kCells + row * kRowBytes;
        const bool cells_differ =
            !std::equal(taken_.begin() + static_cast<ptrdiff_t>(at),
                        taken_.begin() + static_cast<ptrdiff_t>(at + kRowBytes),
                        shown_.begin() + static_cast<ptrdiff_t>(at));
        // A blink of the characters redraws the rows with a blinking cell.
        bool blinks = false;
        if (differs(S::kCharactersOn) && taken_[S::kBlink]) {
            for (size_t x = 1; x < kRowBytes && !blinks; x += 2) blinks = taken_[at + x] & 0x80;
        }
        if (cells_differ || blinks) changed = changed.joined(row_band(row));
    }
    // The cursor: where it was and where it is.
    if (differs(S::kCursorX) || differs(S::kCursorY) || differs(S::kCursorStart) ||
        differs(S::kCursorEnd) || differs(S::kCursorOn)) {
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
