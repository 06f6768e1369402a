// The picture scaled evenly into a front-end's pixels (a window, the page's canvas) by area
// sampling: each window pixel shows the picture's colours in proportion to how much of its own area
// each of them covers. Every picture pixel so counts the same, whatever the scale: at 640 to 960
// columns no column is drawn one pixel wide and its neighbour two, the stripes nearest sampling
// makes of a fine pattern. Where a window pixel lies within one picture pixel, which is most of
// them when the window is larger than the picture, it shows that pixel's colour exactly; only
// pixels across an edge blend the two sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/letterbox.h"
#include "common/row_band.h"
#include "common/screen_image.h"

namespace pc::host {

// How the pixels of one axis, `size` of them in the picture, fall on `view` pixels: for each
// view pixel the picture pixels under it and the share of it each covers.
class AreaTaps {
  public:
    static constexpr uint32_t kWhole = 4096;  // the shares of one view pixel add up to this
    struct Tap {
        uint32_t source;
        uint32_t share;
    };

    AreaTaps() = default;
    AreaTaps(size_t size, size_t view);
    size_t size() const { return size_; }
    size_t view() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    const Tap* begin(size_t at) const { return taps_.data() + starts_[at]; }
    const Tap* end(size_t at) const { return taps_.data() + starts_[at + 1]; }
    // Every view pixel lies over at most two picture pixels (the view is at least as large):
    // then view pixel i shows picture pixel first(i) with share first_share(i), and the one
    // after it with the rest.
    bool pairs() const { return pairs_; }
    uint32_t first(size_t at) const { return taps_[starts_[at]].source; }
    uint32_t first_share(size_t at) const { return taps_[starts_[at]].share; }

  private:
    size_t size_ = 0;
    bool pairs_ = true;
    std::vector<Tap> taps_;
    std::vector<uint32_t> starts_;  // view pixel i has taps [starts_[i], starts_[i + 1])
};

// The rows of a view `view_height` rows high that show anything of `rows` of a picture
// `height` rows high.
RowBand view_rows(RowBand rows, size_t height, size_t view_height);

// Pixels of four bytes each, as a front-end's display takes them: where each colour's byte sits
// in the 32-bit word, and what the other bits hold (an opaque alpha, or nothing).
struct PixelTarget {
    uint32_t* pixels = nullptr;
    size_t pitch = 0;  // pixels from one row to the next
    int r_shift = 0, g_shift = 8, b_shift = 16;
    uint32_t filler = 0;
};

class PictureScaler {
  public:
    // Paints the picture's `rows` into `view` of `target`, which holds the view; the view's
    // rows painted, counted from its top.
    RowBand paint(const Image& image, RowBand rows, const PixelTarget& target,
                  const ViewRect& view);

  private:
    // Kept from frame to frame: only a new window size or picture size remakes them.
    AreaTaps columns_, rows_;
    std::vector<Rgb> blended_;      // a view row's picture rows blended, where it has several
    std::vector<uint32_t> mapped_;  // the picture row a view row shows, in the target's format
};

}  // namespace pc::host
