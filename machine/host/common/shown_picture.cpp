/*
 * Asks ScreenChange which rows look different, remakes just those in the kept picture, or all of
 * them after a change of size, and reports them as pixel rows.
 */
#include "common/shown_picture.h"

#include "hw/video_modes.h"

namespace pc::host {

RowBand ShownPicture::update(Machine& m, const ConsoleFont& font, BlinkPhase phase) {
    // Building the picture costs far more than looking at what it is made of.
    RowBand changed = change_.look(m, phase);
    if (changed.empty()) return {};
    const bool graphics = m.video().mode == kGraphicsMode;
    const auto cell_height = static_cast<size_t>(font.height);
    const size_t width = graphics ? kGraphicsWidth : kTextColumns * kCellWidth;
    const size_t height = graphics ? kGraphicsHeight : kTextRows * cell_height;
    if (shown_.width != width || shown_.height != height) {
        shown_.width = width;
        shown_.height = height;
        shown_.pixels.resize(width * height);
        changed = RowBand{0, graphics ? kGraphicsHeight : kTextRows};
    }
    if (graphics) {
        graphics_rows(m, shown_, changed.top, changed.bottom);
    } else {
        text_rows(m, font, phase, shown_, changed.top, changed.bottom);
        // Text rows become pixel rows: with cells 16 high, [3, 5) is [48, 80).
        changed = RowBand{changed.top * cell_height, changed.bottom * cell_height};
    }
    // Without this the next look would compare with the older screen and report the same rows
    // again.
    change_.shown();
    return changed;
}

}  // namespace pc::host
