// One fuzz case for setup's tile renderer: the bytes give a background, a list of draws (labels
// and single tiles, any number, colour and offset) and the picture data. After the draws the
// planes must match a pixel model of the draws, and no byte of machine memory may have changed
// but the renderer's own buffers at the start of the picture block. Shared by the libFuzzer entry
// and a test that replays a corpus and seeded inputs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "hw/ega.h"
#include "setup/picture_format.h"
#include "setup/setup_state.h"
#include "setup/tile_renderer.h"

namespace render_fuzz {

namespace picture = setup::picture;

inline constexpr uint16_t kPictureSegment = 0x3000;
inline constexpr size_t kDrawBytes = 6;  // kind, number (2), colour, offset (2)
inline constexpr int kPlaneBytes = 80 * 350;
inline constexpr size_t kMostDraws = 8;

using Planes = std::array<std::vector<uint8_t>, 4>;

enum class Kind { label_in_file, any_label, tile_in_file, any_tile };

struct Draw {
    Kind kind = Kind::label_in_file;
    uint16_t number = 0;  // label number or tile file offset
    uint8_t colour = 0;
    int offset = 0;
};

struct Case {
    uint8_t background_seed = 0;
    std::vector<Draw> draws;
    std::vector<uint8_t> file;  // at most the 8000 bytes that setup reads
};

inline uint16_t word_at(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Byte 0 seeds the background, byte 1 counts the draws, then 6 bytes a draw; the rest is the
// picture file. Most numbers are folded into the file so that draws find labels and tiles.
inline Case decode(std::span<const uint8_t> bytes) {
    Case c;
    if (bytes.size() < 2) return c;
    c.background_seed = bytes[0];
    const size_t wanted = bytes[1] % kMostDraws + 1;
    size_t at = 2;
    for (size_t d = 0; d < wanted && at + kDrawBytes <= bytes.size(); ++d, at += kDrawBytes) {
        Draw draw;
        draw.kind = static_cast<Kind>(bytes[at] % 4);
        const uint16_t number = word_at(bytes, at + 1);
        draw.colour = bytes[at + 3];
        const uint16_t offset = word_at(bytes, at + 4);
        switch (draw.kind) {
            case Kind::label_in_file:
                draw.number = static_cast<uint16_t>(number % (picture::kFileBytes / 3));
                draw.offset = offset;
                break;
            case Kind::any_label:
                draw.number = number;
                draw.offset = offset;
                break;
            case Kind::tile_in_file:
                draw.number = static_cast<uint16_t>(number % picture::kFileBytes);
                draw.offset = offset % (kPlaneBytes + 160) - 80;
                break;
            case Kind::any_tile:
                draw.number = number;
                draw.offset = static_cast<int16_t>(offset);
                break;
        }
        c.draws.push_back(draw);
    }
    const auto rest = bytes.subspan(std::min(at, bytes.size()));
    c.file.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(
                                                   rest.size(), picture::kFileBytes)));
    return c;
}

// What the draws must leave on the screen, pixel by pixel: a tile's ink pixels take the colour,
// the pixels above, below, left and right of ink within its 16 columns take colour 0, all
// others keep theirs. Scan lines of a tile's frame outside the planes are not drawn.
class Model {
  public:
    Model(Planes planes, std::span<const uint8_t> file) : planes_(std::move(planes)), file_(file) {}

    void label(uint16_t number, uint8_t colour, int offset) {
        const uint32_t entry = uint32_t{number} * 3;
        if (entry + 3 > picture::kFileBytes) return;
        const int count = file_byte(entry);
        const uint32_t first = file_byte(entry + 1) | uint32_t{file_byte(entry + 2)} << 8;
        for (int t = 0; t < count; ++t) {
            const uint32_t tile = first + 30 * static_cast<uint32_t>(t);
            if (tile + 30 > picture::kFileBytes) return;
            this->tile(tile, colour, offset + 2 * t);
        }
    }

    void tile(uint32_t first, uint8_t colour, int offset) {
        if (first + 30 > picture::kFileBytes) return;
        auto ink = [&](int x, int y) {
            if (x < 0 || x > 15 || y < 0 || y > 14) return false;
            return ((file_byte(first + static_cast<uint32_t>(2 * y + x / 8)) >> (7 - x % 8)) & 1) !=
                   0;
        };
        for (int row = 0; row < 17; ++row) {
            const int y = row - 1;
            for (int x = 0; x < 16; ++x) {
                const int address = offset - 80 + 80 * row + x / 8;
                if (address < 0 || address >= kPlaneBytes) continue;
                std::optional<uint8_t> to;
                if (ink(x, y)) {
                    to = static_cast<uint8_t>(colour & 0x0F);
                } else if (ink(x, y - 1) || ink(x, y + 1) || ink(x - 1, y) || ink(x + 1, y)) {
                    to = 0;
                }
                if (to) set_pixel(static_cast<size_t>(address), x % 8, *to);
            }
        }
    }

    const Planes& planes() const { return planes_; }

  private:
    uint8_t file_byte(uint32_t at) const { return at < file_.size() ? file_[at] : 0; }

    void set_pixel(size_t address, int bit, uint8_t colour) {
        const auto mask = static_cast<uint8_t>(0x80 >> bit);
        for (size_t p = 0; p < 4; ++p) {
            auto& byte = planes_[p][address];
            byte = static_cast<uint8_t>((colour >> p) & 1 ? byte | mask : byte & ~mask);
        }
    }

    Planes planes_;
    std::span<const uint8_t> file_;
};

inline Planes read_planes(pc::Machine& m) {
    Planes planes;
    for (size_t p = 0; p < 4; ++p) {
        const auto plane = m.ega().plane(p);
        planes[p].assign(plane.begin(), plane.end());
    }
    return planes;
}

// Runs the case; the first broken rule, or nothing.
inline std::optional<std::string> run_case(std::span<const uint8_t> bytes) {
    const Case c = decode(bytes);
    pc::Machine m;
    pc::Regs r;
    r.ax = 0x0010;
    m.int86(0x10, r);

    // A background with every colour on it, so that both ink and outline pixels show.
    uint32_t state = 0x9E3779B9u ^ c.background_seed;
    for (size_t p = 0; p < 4; ++p) {
        for (auto& byte : m.ega().plane(p)) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(state >> 24);
        }
    }
    // The picture block as load_picture leaves it: the file over whatever was there before,
    // here a pattern, so that bytes the file lacks are not all zero.
    const uint32_t block = pc::linear(kPictureSegment, 0);
    auto picture_block = m.memory().ram(block, 16000);
    for (size_t i = 0; i < picture_block.size(); ++i)
        picture_block[i] = static_cast<uint8_t>(i * 7);
    std::copy(c.file.begin(), c.file.end(), picture_block.begin() + picture::kFileData);
    std::vector<uint8_t> file(picture_block.begin() + picture::kFileData,
                              picture_block.begin() + picture::kFileData + picture::kFileBytes);

    const auto ram = m.memory().ram(0, pc::Memory::kSize);
    const std::vector<uint8_t> ram_before(ram.begin(), ram.end());
    Model model(read_planes(m), file);

    setup::SetupState s;
    s.picture_block = kPictureSegment;
    for (const Draw& d : c.draws) {
        if (d.kind == Kind::label_in_file || d.kind == Kind::any_label) {
            setup::draw_label(m, s, d.number, d.colour, static_cast<uint16_t>(d.offset));
            model.label(d.number, d.colour, d.offset);
        } else {
            setup::draw_tile(m, s, d.number, d.colour, d.offset);
            model.tile(d.number, d.colour, d.offset);
        }
    }

    const Planes drawn = read_planes(m);
    for (size_t p = 0; p < 4; ++p) {
        const auto [got, want] =
            std::mismatch(drawn[p].begin(), drawn[p].end(), model.planes()[p].begin());
        if (got != drawn[p].end()) {
            return "plane " + std::to_string(p) + " differs from the model at byte " +
                   std::to_string(got - drawn[p].begin());
        }
    }
    // Only the renderer's buffers, before the file data in the picture block, may change.
    const auto changed = [&](uint32_t from, uint32_t to) {
        return !std::equal(ram.begin() + from, ram.begin() + to, ram_before.begin() + from);
    };
    if (changed(0, block) || changed(block + picture::kFileData, pc::Memory::kSize)) {
        return "memory changed outside the renderer's buffers";
    }
    return std::nullopt;
}

}  // namespace render_fuzz
