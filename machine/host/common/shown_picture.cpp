/*
 * Keeps one picture in step with the screen and reports which pixel rows it repainted. Each update
 * takes the screen's source bytes into source_ and compares them with shown_source_, the bytes
 * behind the present picture. If they differ, a helper for the current mode narrows the change to
 * a band of rows, only that band is drawn, and the two vectors change places. The rows outside the
 * band are kept from earlier updates, so a band that is too small would leave stale pixels.
 */
#include "common/shown_picture.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/screen_source.h"
#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::host {

RowBand ShownPicture::update(Machine& m, const ConsoleFont& font, BlinkPhase phase) {
    // Building the picture costs far more than looking at what it is made of.
    screen_source(m, phase, source_);
    if (source_ == shown_source_) return {};
    RowBand changed;
    if (m.video().mode == kGraphicsMode) {
        changed = changed_graphics_rows();
        // A picture of another size, as at the first update or after text mode, holds no rows
        // worth keeping, so the band becomes the full height.
        if (shown_.width != kGraphicsWidth || shown_.height != kGraphicsHeight) {
            shown_.width = kGraphicsWidth;
            shown_.height = kGraphicsHeight;
            shown_.pixels.resize(kGraphicsWidth * kGraphicsHeight);
            changed = RowBand{0, kGraphicsHeight};
        }
        graphics_rows(m, shown_, changed.top, changed.bottom);
    } else {
        const auto cell_height = static_cast<size_t>(font.height);
        const size_t width = kTextColumns * kCellWidth, height = kTextRows * cell_height;
        RowBand rows{0, kTextRows};
        if (shown_.width != width || shown_.height != height) {
            shown_.width = width;
            shown_.height = height;
            shown_.pixels.resize(width * height);
        } else {
            rows = changed_text_rows();
        }
        text_rows(m, font, phase, shown_, rows.top, rows.bottom);
        changed = RowBand{rows.top * cell_height, rows.bottom * cell_height};
    }
    // Done last, because the band helpers need both the old and the new bytes. The old vector is
    // overwritten by the next update.
    std::swap(source_, shown_source_);
    return changed;
}

RowBand ShownPicture::changed_text_rows() const {
    using S = TextSource;
    const RowBand all{0, kTextRows};
    // Sources of different lengths, such as the empty one before the first update, cannot be
    // compared by offset.
    if (source_.size() != shown_source_.size() || source_.size() < S::kCells) return all;
    const auto differs = [&](size_t at) { return source_[at] != shown_source_[at]; };
    // The palette, the mode or what bit 7 means: every row.
    for (size_t at = 0; at <= S::kMode; ++at) {
        if (differs(at)) return all;
    }
    if (differs(S::kBlink)) return all;
    // A cursor placed below the last row is not drawn, so it adds nothing to the band.
    const auto row_band = [](size_t row) {
        return row < kTextRows ? RowBand{row, row + 1} : RowBand{};
    };
    RowBand changed;
    constexpr size_t kRowBytes = kTextColumns * 2;
    for (size_t row = 0; row < kTextRows; ++row) {
        const size_t at = S::kCells + row * kRowBytes;
        const bool cells_differ =
            !std::equal(source_.begin() + static_cast<ptrdiff_t>(at),
                        source_.begin() + static_cast<ptrdiff_t>(at + kRowBytes),
                        shown_source_.begin() + static_cast<ptrdiff_t>(at));
        // A blink of the characters redraws the rows with a blinking cell.
        bool blinks = false;
        // Looking at the new cells is enough: a cell that has just gained or lost its blink bit
        // already makes cells_differ true.
        if (differs(S::kCharactersOn) && source_[S::kBlink]) {
            for (size_t x = 1; x < kRowBytes && !blinks; x += 2) blinks = source_[at + x] & 0x80;
        }
        if (cells_differ || blinks) changed = changed.joined(row_band(row));
    }
    // The cursor: where it was and where it is.
    if (differs(S::kCursorX) || differs(S::kCursorY) || differs(S::kCursorStart) ||
        differs(S::kCursorEnd) || differs(S::kCursorOn)) {
        // Both rows are needed, one to erase the old cursor and one to draw the new. The band also
        // covers what lies between: a move from row 3 to row 20 repaints rows 3 to 20.
        changed = changed.joined(row_band(shown_source_[S::kCursorY]))
                      .joined(row_band(source_[S::kCursorY]));
    }
    return changed;
}

RowBand ShownPicture::changed_graphics_rows() const {
    constexpr size_t kPlanesBytes = Ega::kPlaneCount * Ega::kPlaneBytes;
    const RowBand all{0, kGraphicsHeight};
    if (source_.size() != shown_source_.size() || source_.size() < kPlanesBytes) return all;
    // The planes are the tail of the source, so whatever precedes them is the head.
    const size_t head = source_.size() - kPlanesBytes;  // palette and mode
    if (!std::equal(source_.begin(), source_.begin() + static_cast<ptrdiff_t>(head),
                    shown_source_.begin()))
        return all;
    const auto before = std::as_bytes(std::span(shown_source_));
    const auto after = std::as_bytes(std::span(source_));
    RowBand changed;
    for (size_t p = 0; p < Ega::kPlaneCount; ++p) {
        const size_t at = head + p * Ega::kPlaneBytes;
        // A pixel row takes its bits from the same line of all four planes, so a change in one
        // plane is enough to repaint it.
        changed =
            changed.joined(changed_rows(before.subspan(at, Ega::kPlaneBytes),
                                        after.subspan(at, Ega::kPlaneBytes), Ega::kBytesPerLine));
    }
    return changed;
}

}  // namespace pc::host
