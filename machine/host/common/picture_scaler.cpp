/*
 * Integer weights, kept in one table for the columns and one for the rows, say how picture pixels
 * share out over the view. view_rows turns the changed picture rows into the view rows to repaint.
 * For each of those, paint settles a single line of picture colours, blended where the row crosses
 * an edge, then spreads it across the width. Since each view pixel's weights add up to kWhole,
 * sums fit 32 bits and colours stay within a byte.
 */
#include "common/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace pc::host {

// Needs a size above zero, or a view pixel would have no tap to take the rounding remainder. For
// 640 on 960, view pixel 0 lies in picture pixel 0 alone, view pixel 1 covers [640, 1280) and
// takes 2048 from each of pixels 0 and 1, and view pixel 2 lies in pixel 1 alone.
AreaTaps::AreaTaps(size_t size, size_t view) : size_(size) {
    starts_.reserve(view + 1);
    starts_.push_back(0);
    // In units of 1 / view of a picture pixel (and 1 / size of a view pixel), view pixel i
    // covers [i * size, (i + 1) * size) and picture pixel p covers [p * view, (p + 1) * view).
    for (size_t i = 0; i < view; ++i) {
        const size_t low = i * size, high = (i + 1) * size;
        const size_t first_tap = taps_.size();
        uint32_t given = 0;
        for (size_t p = low / view; p * view < high; ++p) {
            const size_t overlap = std::min(high, (p + 1) * view) - std::max(low, p * view);
            const auto share = static_cast<uint32_t>(overlap * kWhole / size);
            taps_.push_back(Tap{static_cast<uint32_t>(p), share});
            given += share;
        }
        // What rounding left over goes to the largest share, so that a pixel's shares add up
        // to exactly the whole and a plain colour stays exactly that colour.
        auto largest =
            std::max_element(taps_.begin() + static_cast<ptrdiff_t>(first_tap), taps_.end(),
                             [](const Tap& a, const Tap& b) { return a.share < b.share; });
        // With 3 pixels on 2, the first view pixel gets 2730 and 1365, one short of the whole, so
        // the larger becomes 2731.
        largest->share += kWhole - given;
        if (taps_.size() - first_tap > 2) pairs_ = false;
        starts_.push_back(static_cast<uint32_t>(taps_.size()));
    }
}

RowBand view_rows(RowBand rows, size_t height, size_t view_height) {
    if (rows.empty() || height == 0 || view_height == 0) return {};
    const size_t top = std::min(rows.top, height), bottom = std::min(rows.bottom, height);
    if (top >= bottom) return {};
    // View row i covers picture rows [i * height, (i + 1) * height) / view_height.
    const size_t first = top * view_height / height;
    // Rounded up, as first is rounded down, so that view rows only partly over the band are
    // repainted too: picture row 1 of 400 on 600 gives [1, 3).
    const size_t last = (bottom * view_height + height - 1) / height;
    return RowBand{first, std::min(last, view_height)};
}

namespace {

uint32_t pack(const PixelTarget& format, uint32_t r, uint32_t g, uint32_t b) {
    return r << format.r_shift | g << format.g_shift | b << format.b_shift | format.filler;
}

// Half the whole is added so that the division rounds to nearest; the largest sum, 255 * 4096,
// still gives 255.
uint32_t rounded(uint32_t sum) {
    return (sum + AreaTaps::kWhole / 2) / AreaTaps::kWhole;
}

// Compares values, not pointers, since each view row has taps of its own: at twice the height,
// rows 0 and 1 both hold source 0 with the whole share.
bool same_taps(const AreaTaps::Tap* a, const AreaTaps::Tap* a_end, const AreaTaps::Tap* b,
               const AreaTaps::Tap* b_end) {
    return std::equal(a, a_end, b, b_end, [](const AreaTaps::Tap& x, const AreaTaps::Tap& y) {
        return x.source == y.source && x.share == y.share;
    });
}

}  // namespace

RowBand PictureScaler::paint(const Image& image, RowBand rows, const PixelTarget& target,
                             const ViewRect& view) {
    if (view.w <= 0 || view.h <= 0 || image.width == 0 || image.height == 0 ||
        target.pixels == nullptr)
        return {};
    const auto width = static_cast<size_t>(view.w);
    const auto height = static_cast<size_t>(view.h);
    // A default table has size and view 0, which the check above rules out here, so the first call
    // that gets this far builds both.
    if (columns_.size() != image.width || columns_.view() != width)
        columns_ = AreaTaps(image.width, width);
    if (rows_.size() != image.height || rows_.view() != height)
        rows_ = AreaTaps(image.height, height);
    blended_.resize(image.width);
    mapped_.resize(image.width);

    const RowBand band = view_rows(rows, image.height, height);
    const PixelTarget& format = target;
    const size_t pitch = target.pitch;
    uint32_t* const origin =
        target.pixels + static_cast<size_t>(view.y) * pitch + static_cast<size_t>(view.x);
    // A window row with the same picture rows and shares as the one above it is a copy.
    const AreaTaps::Tap* previous_taps = nullptr;
    const AreaTaps::Tap* previous_end = nullptr;
    const uint32_t* previous = nullptr;
    for (size_t y = band.top; y < band.bottom; ++y) {
        uint32_t* const pixels = origin + y * pitch;
        const AreaTaps::Tap* const row_taps = rows_.begin(y);
        const AreaTaps::Tap* const row_end = rows_.end(y);
        if (previous != nullptr && same_taps(row_taps, row_end, previous_taps, previous_end)) {
            std::memcpy(pixels, previous, width * sizeof(uint32_t));
            previous = pixels;
            continue;
        }
        // The picture row this window row shows: one row, or several blended by their shares.
        const Rgb* line = image.pixels.data() + row_taps->source * image.width;
        if (row_end - row_taps > 1) {
            for (size_t x = 0; x < image.width; ++x) {
                uint32_t r = 0, g = 0, b = 0;
                for (const AreaTaps::Tap* t = row_taps; t != row_end; ++t) {
                    const Rgb& in = image.pixels[t->source * image.width + x];
                    r += in.r * t->share;
                    g += in.g * t->share;
                    b += in.b * t->share;
                }
                blended_[x] =
                    Rgb{static_cast<uint8_t>(rounded(r)), static_cast<uint8_t>(rounded(g)),
                        static_cast<uint8_t>(rounded(b))};
            }
            line = blended_.data();
        }
        // Packed once per picture column, so that view pixels within one column are plain copies;
        // those that blend read line instead, where the colours are still apart.
        for (size_t x = 0; x < image.width; ++x)
            mapped_[x] = pack(format, line[x].r, line[x].g, line[x].b);
        if (columns_.pairs()) {
            for (size_t x = 0; x < width; ++x) {
                const uint32_t p = columns_.first(x), share = columns_.first_share(x);
                if (share == AreaTaps::kWhole) {
                    pixels[x] = mapped_[p];  // within one picture pixel
                    continue;
                }
                const Rgb& a = line[p];
                // Shares add up to kWhole, so a first share below it means there is a second tap,
                // on p + 1, and the rest is its share.
                const Rgb& b = line[p + 1];
                const uint32_t rest = AreaTaps::kWhole - share;
                pixels[x] =
                    pack(format, rounded(a.r * share + b.r * rest),
                         rounded(a.g * share + b.g * rest), rounded(a.b * share + b.b * rest));
            }
            previous_taps = row_taps;
            previous_end = row_end;
            previous = pixels;
            continue;
        }
        // More than two picture pixels can fall under a view pixel here: 640 on 200 gives the
        // first one pixels 0 to 3 with shares 1280, 1280, 1280 and 256.
        for (size_t x = 0; x < width; ++x) {
            const AreaTaps::Tap* const first = columns_.begin(x);
            const AreaTaps::Tap* const last = columns_.end(x);
            if (last - first == 1) {
                pixels[x] = mapped_[first->source];  // within one picture pixel
                continue;
            }
            uint32_t r = 0, g = 0, b = 0;
            for (const AreaTaps::Tap* t = first; t != last; ++t) {
                r += line[t->source].r * t->share;
                g += line[t->source].g * t->share;
                b += line[t->source].b * t->share;
            }
            pixels[x] = pack(format, rounded(r), rounded(g), rounded(b));
        }
        previous_taps = row_taps;
        previous_end = row_end;
        previous = pixels;
    }
    return band;
}

}  // namespace pc::host
