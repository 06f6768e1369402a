// Where the EGA picture goes in the terminal: the largest 4:3 area (the shape of a monitor of
// the time) that fits in whole cells, above the last line (a picture that reached the last line
// would scroll the screen under sixel), centred across, and never more than four times the
// EGA's 350 lines tall, whatever size the terminal reports.
#pragma once

#include <cstddef>

#include "common/screen_image.h"
#include "hw/video_modes.h"

namespace pc::host::term {

struct TerminalSize {
    int columns = kTextColumns, rows = kTextRows;
    int width_px = 0, height_px = 0;  // the text area in pixels; 0 when the terminal does not say
};

struct PicturePlacement {
    int column = 0;             // the first column, counted from 0
    int columns = 0, rows = 0;  // cells covered
    int cell_width = 0, cell_height = 0;
    size_t width_px() const { return static_cast<size_t>(columns * cell_width); }
    size_t height_px() const { return static_cast<size_t>(rows * cell_height); }
    friend bool operator==(const PicturePlacement&, const PicturePlacement&) = default;
};

PicturePlacement place_picture(const TerminalSize& size);

// `source` scaled to width x height, each pixel taken from the nearest source pixel: the EGA's
// colours stay exact, no blend of two neighbours appears.
void scale_nearest(const Image& source, size_t width, size_t height, Image& out);

}  // namespace pc::host::term
