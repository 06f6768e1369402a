#include "terminal/picture_placement.h"

#include <algorithm>

namespace pc::host::term {

namespace {

// Cells of a typical terminal font when the terminal does not tell its pixels: twice as high as
// wide.
constexpr int kGuessCellWidth = 10, kGuessCellHeight = 20;

}  // namespace

PicturePlacement place_picture(const TerminalSize& size) {
    PicturePlacement p;
    const int columns = std::max(size.columns, 1);
    const int rows = std::max(size.rows - 1, 1);
    const bool known = size.width_px >= columns && size.height_px >= size.rows;
    p.cell_width = known ? size.width_px / columns : kGuessCellWidth;
    p.cell_height = known ? size.height_px / std::max(size.rows, 1) : kGuessCellHeight;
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
