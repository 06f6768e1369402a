// The tile renderer against a pixel-by-pixel model: ink takes the colour, the pixels next to ink
// (up, down, left, right, within the tile's 16 columns) take colour 0, all else keeps its colour.
#include "setup/tile_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hw/ega.h"
#include "setup/picture_format.h"
#include "setup/setup_state.h"

namespace {

using Tile = std::array<uint8_t, 30>;
using Screen = std::vector<uint8_t>;  // one colour number per pixel, 640 x 350

constexpr int kWidth = 640;
constexpr int kHeight = 350;
constexpr uint8_t kBackground = 6;  // not 0, so that outlines show

bool ink(const Tile& tile, int x, int y) {
    if (x < 0 || x > 15 || y < 0 || y > 14) return false;
    return (tile[static_cast<size_t>(2 * y + x / 8)] >> (7 - x % 8)) & 1;
}

// What a correct draw of `tile` at pixel (left, top) does to `screen`.
void model_draw(Screen& screen, const Tile& tile, int left, int top, uint8_t colour) {
    for (int y = -1; y <= 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int sy = top + y;
            const int at = sy * kWidth + left + x;
            if (sy < 0 || sy >= kHeight || at >= kWidth * kHeight) continue;
            if (ink(tile, x, y)) {
                screen[static_cast<size_t>(at)] = colour & 0x0F;
            } else if (ink(tile, x, y - 1) || ink(tile, x, y + 1) || ink(tile, x - 1, y) ||
                       ink(tile, x + 1, y)) {
                screen[static_cast<size_t>(at)] = 0;
            }
        }
    }
}

Tile make_tile(std::initializer_list<std::pair<int, int>> pixels) {
    Tile t{};
    for (const auto& [x, y] : pixels)
        t[static_cast<size_t>(2 * y + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return t;
}

class TileRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::Regs r;
        r.ax = 0x0010;
        m_.int86(0x10, r);
        s_.picture_block = 0x3000;
        // A background of colour 6 everywhere.
        for (size_t p = 0; p < 4; ++p) {
            auto plane = m_.ega().plane(p);
            std::fill(plane.begin(), plane.end(), (kBackground >> p) & 1 ? 0xFF : 0x00);
        }
        expected_.assign(kWidth * kHeight, kBackground);
    }

    void put_tile(uint16_t file_offset, const Tile& tile) {
        for (size_t i = 0; i < tile.size(); ++i) {
            m_.memory().write8(
                pc::linear(s_.picture_block,
                           static_cast<uint16_t>(setup::picture::kFileData + file_offset + i)),
                tile[i]);
        }
    }

    void put_entry(uint16_t label, uint8_t count, uint16_t first) {
        const uint32_t at = pc::linear(
            s_.picture_block, static_cast<uint16_t>(setup::picture::kFileData + 3 * label));
        m_.memory().write8(at, count);
        m_.memory().write16(at + 1, first);
    }

    void expect_screen() {
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t got = m_.ega().pixel(static_cast<size_t>(x), static_cast<size_t>(y));
                const uint8_t want = expected_[static_cast<size_t>(y * kWidth + x)];
                if (got != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << int{got}
                                  << ", expected " << int{want};
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    pc::Machine m_;
    setup::SetupState s_;
    Screen expected_;
};

const Tile kGlyph = make_tile({{3, 2}, {4, 2}, {5, 3}, {5, 4}, {9, 7}, {10, 7}, {11, 8}, {6, 10}});
const Tile kEdges = make_tile({{0, 5}, {15, 9}, {7, 0}, {8, 14}, {0, 0}, {15, 14}});
const Tile kFull = [] {
    Tile t;
    t.fill(0xFF);
    return t;
}();
const Tile kEmpty{};

TEST_F(TileRendererTest, TilesInColoursZeroNineAndFifteen) {
    struct Case {
        const Tile* tile;
        uint8_t colour;
        int x, y;
    };
    const Case cases[] = {
        {&kGlyph, 9, 16, 20},    {&kGlyph, 15, 48, 20},    {&kGlyph, 0, 80, 20},
        {&kEdges, 9, 16, 60},    {&kEdges, 15, 48, 60},    {&kEdges, 0, 80, 60},
        {&kFull, 9, 16, 100},    {&kFull, 15, 48, 100},    {&kFull, 0, 80, 100},
        {&kEmpty, 15, 112, 100}, {&kGlyph, 0xF9, 112, 20},  // only bits 0-3 count
    };
    uint16_t offset = 0;
    for (const auto& c : cases) {
        put_tile(offset, *c.tile);
        setup::draw_tile(m_, s_, offset, c.colour, c.y * 80 + c.x / 8);
        model_draw(expected_, *c.tile, c.x, c.y, c.colour);
        offset = static_cast<uint16_t>(offset + 30);
    }
    expect_screen();
}

TEST_F(TileRendererTest, RedrawInAnotherColourChangesOnlyTheInk) {
    put_tile(0, kGlyph);
    setup::draw_tile(m_, s_, 0, 9, 40 * 80 + 4);
    const auto first = m_.ega().planes_bytes();
    setup::draw_tile(m_, s_, 0, 14, 40 * 80 + 4);
    model_draw(expected_, kGlyph, 32, 40, 9);
    model_draw(expected_, kGlyph, 32, 40, 14);
    expect_screen();
    // Colour 9 sits in planes 3 and 0; 14 in planes 3, 2 and 1. Plane 3 keeps its bits.
    EXPECT_EQ(std::vector<uint8_t>(first.begin() + 3 * 28000, first.end()),
              std::vector<uint8_t>(m_.ega().plane(3).begin(), m_.ega().plane(3).end()));
    // Colour 0 erases the label, outline and all.
    setup::draw_tile(m_, s_, 0, 0, 40 * 80 + 4);
    model_draw(expected_, kGlyph, 32, 40, 0);
    expect_screen();
}

TEST_F(TileRendererTest, OffsetsNearTheEdgesOfTheScreenNeverWriteOutsideIt) {
    put_tile(0, kEdges);
    // Offset 10 would put the line above the tile before video memory; the last line's offset
    // would put the tile's lower lines past it.
    setup::draw_tile(m_, s_, 0, 15, 10);
    setup::draw_tile(m_, s_, 0, 9, 349 * 80 + 20);
    model_draw(expected_, kEdges, 80, 0, 15);
    model_draw(expected_, kEdges, 160, 349, 9);
    expect_screen();
}

TEST_F(TileRendererTest, LabelsDrawOnlyTheTilesWithinTheBytesRead) {
    put_tile(400, kGlyph);
    put_tile(430, kEdges);
    put_entry(1, 2, 400);   // two tiles side by side
    put_entry(2, 3, 7940);  // its third tile would end at 8030
    put_tile(7940, kFull);
    put_tile(7970, kGlyph);
    put_entry(3, 255, 7000);  // runs far past the end
    put_entry(4, 0, 400);     // no tiles
    setup::draw_label(m_, s_, 1, 9, 100 * 80 + 10);
    setup::draw_label(m_, s_, 2, 15, 150 * 80 + 10);
    setup::draw_label(m_, s_, 3, 14, 200 * 80 + 10);  // tiles 7000 + 30 k up to 7970 only
    setup::draw_label(m_, s_, 4, 14, 250 * 80 + 10);
    setup::draw_label(m_, s_, 2700, 14, 250 * 80 + 10);  // its entry lies past the bytes read
    model_draw(expected_, kGlyph, 80, 100, 9);
    model_draw(expected_, kEdges, 96, 100, 9);
    model_draw(expected_, kFull, 80, 150, 15);
    model_draw(expected_, kGlyph, 96, 150, 15);
    for (int t = 0; t < 33; ++t) {
        Tile tile{};
        for (size_t i = 0; i < tile.size(); ++i) {
            tile[i] = m_.memory().read8(
                pc::linear(s_.picture_block,
                           static_cast<uint16_t>(170 + 7000 + 30 * t + static_cast<int>(i))));
        }
        model_draw(expected_, tile, 80 + 16 * t, 200, 14);
    }
    expect_screen();
}

}  // namespace
