#include "terminal/picture_placement.h"

#include <algorithm>

namespace pc::host::term {

namespace {

// Cells of a typical terminal font when the terminal does not tell its pixels: twice as high as
// wide.
constexpr int kGuessCellWidth = 10, kGuessCellHeight = 20;
// The cells a terminal font may have; a terminal that reports others (a size it cannot have,
// or a hostile answer) is treated as one that does not say.
constexpr int kLeastCellWidth = 4, kMostCellWidth = 64;
constexpr int kLeastCellHeight = 8, kMostCellHeight = 128;
// A picture is never taller than four times the EGA's 350 lines (4:3, 1867 x 1400 pixels):
// more pixels show nothing more and cost memory and bytes in every frame. With the least cell
// this is at most 175 rows and 467 columns, whatever the terminal's size.
constexpr int kMostHeightPx = 4 * 350;
// Sizes from the kernel or the terminal are cut to this first, so no product below overflows.
constexpr int kMostCells = 0xFFFF;

}  // namespace

PicturePlacement place_picture(const TerminalSize& size) {
    PicturePlacement p;
    const int columns = std::clamp(size.columns, 1, kMostCells);
    const int all_rows = std::clamp(size.rows, 1, kMostCells);
    const int width_px = std::max(size.width_px, 0);
    const int height_px = std::max(size.height_px, 0);
    const int cell_width = width_px / columns;
    const int cell_height = height_px / all_rows;
    const bool known = cell_width >= kLeastCellWidth && cell_width <= kMostCellWidth &&
                       cell_height >= kLeastCellHeight && cell_height <= kMostCellHeight;
    p.cell_width = known ? cell_width : kGuessCellWidth;
    p.cell_height = known ? cell_height : kGuessCellHeight;
    const int rows = std::clamp(std::min(all_rows - 1, kMostHeightPx / p.cell_height), 1,
                                kMostHeightPx / kLeastCellHeight);
    // The most rows whose 4:3 width, rounded to whole cells, still fits across.
    for (int r = rows; r >= 1; --r) {
        const int c = (r * p.cell_height * 4 + p.cell_width * 3 / 2) / (3 * p.cell_width);
        if (c <= columns) {
            p.rows = r;
            p.columns = std::max(c, 1);
            break;
        }
    }
    if (p.rows == 0) {
        p.rows = 1;
        p.columns = 1;
    }
    p.column = (columns - p.columns) / 2;
    return p;
}

void scale_nearest(const Image& source, size_t width, size_t height, Image& out) {
    out.width = width;
    out.height = height;
    out.pixels.resize(width * height);
    // Back from a larger terminal, a picture's worth of memory is given back.
    if (out.pixels.capacity() > 2 * out.pixels.size()) out.pixels.shrink_to_fit();
    if (source.width == 0 || source.height == 0) return;
    // The source column of every target column, worked out once per picture.
    std::vector<size_t> from_x(width);
    for (size_t x = 0; x < width; ++x) from_x[x] = (2 * x + 1) * source.width / (2 * width);
    for (size_t y = 0; y < height; ++y) {
        const size_t sy = (2 * y + 1) * source.height / (2 * height);
        const Rgb* row = source.pixels.data() + sy * source.width;
        Rgb* to = out.pixels.data() + y * width;
        for (size_t x = 0; x < width; ++x) to[x] = row[from_x[x]];
    }
}

}  // namespace pc::host::term
