// How the window draws the picture without a display: which rows changed between frames, and
// the crisp scaling into the letterboxed view, whole or a band at a time.
#include <SDL2/SDL_surface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/letterbox.h"
#include "common/picture_scaler.h"
#include "common/row_band.h"
#include "common/screen_image.h"
#include "window/surface_pixels.h"

namespace pc::host {
namespace {

TEST(WindowRowBand, FirstToLastChangedRow) {
    constexpr size_t kRowBytes = 4, kRows = 6;
    struct Case {
        const char* name;
        std::vector<size_t> changed_bytes;
        RowBand band;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"first byte", {0}, {0, 1}},
        {"last byte", {kRows * kRowBytes - 1}, {5, 6}},
        {"one row's end", {2 * kRowBytes + 3}, {2, 3}},
        {"two rows apart", {1 * kRowBytes, 4 * kRowBytes + 2}, {1, 5}},
        {"first and last", {0, kRows * kRowBytes - 1}, {0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::byte> before(kRows * kRowBytes, std::byte{7});
        std::vector<std::byte> after = before;
        for (const size_t at : c.changed_bytes) after[at] = std::byte{8};
        EXPECT_EQ(changed_rows(before, after, kRowBytes), c.band);
    }
}

TEST(WindowRowBand, JoinedCoversBothAndIgnoresEmpty) {
    const RowBand a{2, 4}, b{7, 9}, none{};
    EXPECT_EQ(a.joined(b), (RowBand{2, 9}));
    EXPECT_EQ(b.joined(a), (RowBand{2, 9}));
    EXPECT_EQ(a.joined(none), a);
    EXPECT_EQ(none.joined(b), b);
    EXPECT_TRUE(none.joined(none).empty());
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface window_pixels(int w, int h) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888));
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 1, 2, 3));
    return s;
}

uint32_t pixel_at(const SDL_Surface& s, int x, int y) {
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4, 4);
    return value;
}

// A picture whose every pixel has its own colour.
Image numbered_picture(size_t w, size_t h, uint8_t salt = 0) {
    Image image{w, h, {}};
    for (size_t i = 0; i < w * h; ++i) {
        image.pixels.push_back(Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), salt});
    }
    return image;
}

struct ScaleCase {
    int window_w, window_h;
    size_t picture_w, picture_h;
};
constexpr ScaleCase kScaleCases[] = {
    {960, 720, 64, 35},  // the graphics screen's shape, larger
    {700, 500, 72, 40},  // bars at the top and bottom
    {41, 60, 64, 35},    // smaller than the picture: rows and columns left out
    {33, 25, 11, 7},     // scales that fall on no whole number
};

std::string name_of(const ScaleCase& c) {
    return std::to_string(c.picture_w) + "x" + std::to_string(c.picture_h) + " in " +
           std::to_string(c.window_w) + "x" + std::to_string(c.window_h);
}

// The share of picture pixel p's span that lies under view pixel i, `size` pixels shown in
// `view` pixels, both spans measured in picture pixels.
double coverage(size_t i, size_t p, size_t size, size_t view) {
    const double low =
        static_cast<double>(i) * static_cast<double>(size) / static_cast<double>(view);
    const double high =
        static_cast<double>(i + 1) * static_cast<double>(size) / static_cast<double>(view);
    const double overlap =
        std::min(high, static_cast<double>(p + 1)) - std::max(low, static_cast<double>(p));
    return std::max(overlap, 0.0) / (high - low);
}

// Each view pixel shows the colours under it in proportion to the area each covers (within
// one step of rounding); the bars keep what was there.
TEST(WindowPicture, WholePictureAreaSampled) {
    for (const ScaleCase& c : kScaleCases) {
        SCOPED_TRACE(name_of(c));
        const Surface window = window_pixels(c.window_w, c.window_h);
        ASSERT_TRUE(window);
        const Image picture = numbered_picture(c.picture_w, c.picture_h);
        const ViewRect view = letterbox_4_3(c.window_w, c.window_h);
        PictureScaler scaler;
        const RowBand rows = scaler.paint(picture, {0, c.picture_h}, surface_pixels(*window), view);
        EXPECT_EQ(rows, (RowBand{0, static_cast<size_t>(view.h)}));
        const uint32_t bar = SDL_MapRGB(window->format, 1, 2, 3);
        int wrong = 0;
        for (int y = 0; y < c.window_h; ++y) {
            for (int x = 0; x < c.window_w; ++x) {
                const uint32_t shown = pixel_at(*window, x, y);
                if (x < view.x || x >= view.x + view.w || y < view.y || y >= view.y + view.h) {
                    wrong += shown != bar;
                    continue;
                }
                const auto vx = static_cast<size_t>(x - view.x),
                           vy = static_cast<size_t>(y - view.y);
                double r = 0, g = 0, b = 0;
                const size_t vh = static_cast<size_t>(view.h), vw = static_cast<size_t>(view.w);
                for (size_t py = vy * c.picture_h / vh;
                     py < c.picture_h && py * vh < (vy + 1) * c.picture_h; ++py) {
                    const double wy = coverage(vy, py, c.picture_h, static_cast<size_t>(view.h));
                    if (wy == 0) continue;
                    for (size_t px = vx * c.picture_w / vw;
                         px < c.picture_w && px * vw < (vx + 1) * c.picture_w; ++px) {
                        const double w =
                            wy * coverage(vx, px, c.picture_w, static_cast<size_t>(view.w));
                        const Rgb& in = picture.pixels[py * c.picture_w + px];
                        r += w * in.r;
                        g += w * in.g;
                        b += w * in.b;
                    }
                }
                uint8_t sr = 0, sg = 0, sb = 0;
                SDL_GetRGB(shown, window->format, &sr, &sg, &sb);
                wrong +=
                    std::abs(sr - r) > 1.01 || std::abs(sg - g) > 1.01 || std::abs(sb - b) > 1.01;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// However the scale falls, every picture column counts the same in the window: one lit
// column among dark ones lights the same amount of the window wherever it is, so that a fine
// pattern shows no stripes.
TEST(WindowPicture, EveryColumnCountsTheSame) {
    constexpr size_t kWidth = 64, kHeight = 4;
    for (const int window_w : {96, 100, 150, 41}) {
        SCOPED_TRACE(window_w);
        std::vector<long> light;
        for (size_t lit = 0; lit < kWidth; ++lit) {
            Image picture{kWidth, kHeight, std::vector<Rgb>(kWidth * kHeight)};
            for (size_t y = 0; y < kHeight; ++y)
                picture.pixels[y * kWidth + lit] = Rgb{255, 255, 255};
            const Surface window = window_pixels(window_w, 3);
            ASSERT_TRUE(window);
            PictureScaler scaler;
            scaler.paint(picture, {0, kHeight}, surface_pixels(*window),
                         ViewRect{0, 0, window_w, 3});
            long sum = 0;
            for (int x = 0; x < window_w; ++x) {
                uint8_t r = 0, g = 0, b = 0;
                SDL_GetRGB(pixel_at(*window, x, 1), window->format, &r, &g, &b);
                sum += r;
            }
            light.push_back(sum);
        }
        const auto [least, most] = std::minmax_element(light.begin(), light.end());
        EXPECT_LE(*most - *least, 2) << "from " << *least << " to " << *most;
    }
}

// Painting only the changed rows over the old picture gives what painting the new one whole
// gives, and touches only the view rows it reports.
TEST(WindowPicture, ChangedBandOverOldEqualsNewWhole) {
    for (const ScaleCase& c : kScaleCases) {
        const Image old_picture = numbered_picture(c.picture_w, c.picture_h, 0);
        for (const RowBand band : {RowBand{0, 1}, RowBand{c.picture_h / 2, c.picture_h / 2 + 2},
                                   RowBand{c.picture_h - 1, c.picture_h}}) {
            SCOPED_TRACE(name_of(c) + ", rows " + std::to_string(band.top) + "-" +
                         std::to_string(band.bottom));
            Image new_picture = old_picture;
            for (size_t y = band.top; y < band.bottom; ++y) {
                for (size_t x = 0; x < c.picture_w; ++x)
                    new_picture.pixels[y * c.picture_w + x].b = 200;
            }
            const ViewRect view = letterbox_4_3(c.window_w, c.window_h);
            const Surface whole = window_pixels(c.window_w, c.window_h);
            const Surface banded = window_pixels(c.window_w, c.window_h);
            ASSERT_TRUE(whole && banded);
            PictureScaler scaler;
            scaler.paint(new_picture, {0, c.picture_h}, surface_pixels(*whole), view);
            scaler.paint(old_picture, {0, c.picture_h}, surface_pixels(*banded), view);
            const Surface before = window_pixels(c.window_w, c.window_h);
            ASSERT_TRUE(before);
            std::memcpy(before->pixels, banded->pixels,
                        static_cast<size_t>(banded->pitch) * banded->h);
            const RowBand rows = scaler.paint(new_picture, band, surface_pixels(*banded), view);
            int wrong = 0, outside_touched = 0;
            for (int y = 0; y < c.window_h; ++y) {
                const bool in_rows = y >= view.y + static_cast<int>(rows.top) &&
                                     y < view.y + static_cast<int>(rows.bottom);
                for (int x = 0; x < c.window_w; ++x) {
                    wrong += pixel_at(*banded, x, y) != pixel_at(*whole, x, y);
                    outside_touched +=
                        !in_rows && pixel_at(*banded, x, y) != pixel_at(*before, x, y);
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(outside_touched, 0);
        }
    }
}

// A view row is in the band exactly when some of the picture rows under it are.
TEST(WindowPicture, ViewRowsOfABand) {
    struct Case {
        size_t height, view_height;
    };
    constexpr Case cases[] = {{350, 720}, {350, 375}, {400, 500}, {350, 200}, {7, 25}};
    for (const Case& c : cases) {
        for (const RowBand band : {RowBand{0, 1}, RowBand{3, 5}, RowBand{c.height - 2, c.height},
                                   RowBand{0, c.height}}) {
            SCOPED_TRACE(std::to_string(c.height) + " in " + std::to_string(c.view_height) +
                         ", rows " + std::to_string(band.top) + "-" + std::to_string(band.bottom));
            RowBand expected;
            for (size_t y = 0; y < c.view_height; ++y) {
                for (size_t row = band.top; row < band.bottom; ++row) {
                    if (coverage(y, row, c.height, c.view_height) > 0) {
                        expected = expected.joined({y, y + 1});
                    }
                }
            }
            EXPECT_EQ(view_rows(band, c.height, c.view_height), expected);
        }
    }
}

}  // namespace
}  // namespace pc::host
