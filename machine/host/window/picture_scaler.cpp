/*
 * Copies a band of picture rows into a window surface by nearest sampling in whole numbers. The
 * changed picture rows become view rows first, then each view row is traced back to its picture
 * row, so the two mappings must stay exact inverses or a partial paint would miss rows.
 */
#include "window/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pc::host {

namespace {

// The picture position under the centre of view position `at`, `size` positions shown in
// `view` positions.
size_t source_of(size_t at, size_t size, size_t view) {
    // The centre is at + 1/2, doubled to stay in integers: 350 rows in 525 put view row 1 at 3 *
    // 350 / 1050 = row 1.
    return (2 * at + 1) * size / (2 * view);
}

// The first view position whose centre falls on picture position `source` or later.
size_t first_view_at(size_t source, size_t size, size_t view) {
    // Without this return the unsigned subtraction below would wrap.
    const size_t reach = 2 * source * view;
    if (reach <= size) return 0;
    // Rounds up: for row 2 of 350 in 525, (2100 - 350 + 699) / 700 = 3.
    return (reach - size + 2 * size - 1) / (2 * size);
}

}  // namespace

RowBand view_rows(RowBand rows, size_t height, size_t view_height) {
    if (rows.empty() || height == 0 || view_height == 0) return {};
    // Both ends use the same rounding, so adjacent bands meet without gap or overlap. A shrunken
    // view can give an empty band.
    return RowBand{first_view_at(rows.top, height, view_height),
                   first_view_at(std::min(rows.bottom, height), height, view_height)};
}

RowBand PictureScaler::paint(const Image& image, RowBand rows, SDL_Surface& target,
                             const ViewRect& view) {
    if (view.w <= 0 || view.h <= 0 || image.width == 0 || target.format->BytesPerPixel != 4)
        return {};
    const auto width = static_cast<size_t>(view.w);
    if (columns_.size() != width || picture_width_ != image.width) {
        columns_.resize(width);
        for (size_t x = 0; x < width; ++x)
            columns_[x] = static_cast<uint32_t>(source_of(x, image.width, width));
        line_.resize(image.width);
        picture_width_ = image.width;
    }
    const RowBand band = view_rows(rows, image.height, static_cast<size_t>(view.h));
    // Pitch counts bytes and may exceed the visible width, so rows are stepped in bytes.
    const auto pitch = static_cast<size_t>(target.pitch);
    auto* const origin = static_cast<uint8_t*>(target.pixels) +
                         static_cast<size_t>(view.y) * pitch +
                         static_cast<size_t>(view.x) * sizeof(uint32_t);
    // Window rows that show the same picture row are copies of the first of them.
    size_t shown_row = std::numeric_limits<size_t>::max();
    const uint8_t* previous = nullptr;
    for (size_t y = band.top; y < band.bottom; ++y) {
        uint8_t* const out = origin + y * pitch;
        const size_t row = source_of(y, image.height, static_cast<size_t>(view.h));
        if (row == shown_row) {
            std::memcpy(out, previous, width * sizeof(uint32_t));
        } else {
            const Rgb* in = image.pixels.data() + row * image.width;
            for (size_t x = 0; x < image.width; ++x)
                line_[x] = SDL_MapRGB(target.format, in[x].r, in[x].g, in[x].b);
            auto* const pixels = reinterpret_cast<uint32_t*>(out);
            for (size_t x = 0; x < width; ++x) pixels[x] = line_[columns_[x]];
            shown_row = row;
        }
        previous = out;
    }
    return band;
}

}  // namespace pc::host
