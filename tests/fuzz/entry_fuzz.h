// One fuzz case for the text entry field: the bytes choose a window, the field's place in it,
// the caller's buffer size, a preset text and a run of keys ended by Enter or Esc. Rules
// checked after the call: nothing outside the field's cells changed on the screen; the cursor
// stayed in the field with the shape of the insert flag; Esc left the caller's buffer as it
// was; Enter handed back what the field shows up to its first blank, within the buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/machine.h"
#include "fuzz/byte_reader.h"
#include "support/key_feed.h"
#include "win1/win1.h"

namespace entry_fuzz {

inline constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kIns = 0x5200;

// Letters of both cases, a blank, digits, control and high characters, and every editing key.
inline constexpr uint16_t kKeyWords[] = {
    0x1E61, 0x3042, 0x2E63, 0x1F53, 0x0231, 0x0B30, 0x3920, 0x0E08, 0x0F09, 0x0082,
    0x00FF, 0x4BE0, 0x4700, 0x4B00, 0x4D00, 0x4F00, kIns,   0x5300, 0x3B00, 0x4800,
};

struct Case {
    int16_t left = 1, top = 1, right = 1, bottom = 1;
    int16_t x_offset = 0, y_offset = 0;
    int16_t max_length = 1;
    std::string preset;  // at most max_length - 1 characters, none of them zero
    std::vector<uint16_t> keys;
};

inline Case decode(std::span<const uint8_t> bytes) {
    fuzz_support::ByteReader r(bytes);
    Case c;
    c.left = static_cast<int16_t>(1 + r.next(80));
    c.right = static_cast<int16_t>(c.left + r.next(81 - c.left));
    c.top = static_cast<int16_t>(1 + r.next(25));
    c.bottom = static_cast<int16_t>(c.top + r.next(26 - c.top));
    c.x_offset = static_cast<int16_t>(r.next(c.right - c.left + 1));
    c.y_offset = static_cast<int16_t>(r.next(c.bottom - c.top + 1));
    c.max_length = static_cast<int16_t>(1 + r.next(100));
    const int preset_length = r.next(c.max_length);
    for (int i = 0; i < preset_length; ++i) {
        c.preset += static_cast<char>("aZ 9.\x01\xB0~"[r.next(8)]);
    }
    const uint8_t ending = r.byte();
    while (r.more()) c.keys.push_back(kKeyWords[r.next(static_cast<int>(std::size(kKeyWords)))]);
    c.keys.push_back(ending % 2 == 0 ? kEnter : kEsc);
    return c;
}

inline std::optional<std::string> run_case(std::span<const uint8_t> bytes) {
    const Case c = decode(bytes);
    pc::Machine m;
    const console::MachineBinding binding(m);
    pc::test::KeyFeed keys(c.keys);
    m.attach(&keys);

    // Every cell different, so that a stray write shows.
    auto cells = m.text_cells();
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<uint8_t>(i * 7 + i / 160);
    auto window = win1::_window_create(c.left, c.top, c.right, c.bottom, 1, 0);
    win1::_window_open(*window, 0);
    const std::vector<uint8_t> before(cells.begin(), cells.end());

    // The caller's buffer is exactly max_length bytes, so that a write past it is caught.
    std::vector<char> text(static_cast<size_t>(c.max_length), '\x7F');
    std::copy(c.preset.begin(), c.preset.end(), text.begin());
    text[c.preset.size()] = '\0';
    const std::vector<char> text_before = text;

    int16_t result = 0;
    try {
        result = win1::_window_entry(*window, text.data(), 2, 1, 1, 0, c.x_offset, c.y_offset,
                                     c.max_length);
    } catch (const pc::MachineStop&) {
        return "the field asked for a key after Enter or Esc";
    }
    m.attach(nullptr);

    const int first = c.left + c.x_offset;
    const int row = c.top + c.y_offset;
    auto in_field = [&](size_t cell) {
        const int x = static_cast<int>(cell % 80) + 1;
        const int y = static_cast<int>(cell / 80) + 1;
        return y == row && x >= first && x <= c.right;
    };
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != before[i] && !in_field(i / 2)) {
            return "cell " + std::to_string(i / 2) + " outside the field changed";
        }
    }
    const auto& video = m.video();
    if (video.cursor_y + 1 != row || video.cursor_x + 1 < first || video.cursor_x + 1 > c.right) {
        return "the cursor left the field";
    }
    const bool insert = std::count(c.keys.begin(), c.keys.end(), kIns) % 2 == 1;
    if (video.cursor_start != (insert ? 1 : 14) || video.cursor_end != (insert ? 12 : 15)) {
        return "the cursor shape does not follow the insert flag";
    }

    if (c.keys.back() == kEsc) {
        if (result != -1) return "Esc did not give -1";
        if (text != text_before) return "Esc changed the caller's text";
        return std::nullopt;
    }
    if (result != 0) return "Enter did not give 0";
    const auto end = std::find(text.begin(), text.end(), '\0');
    if (end == text.end()) return "the result has no terminating zero within max_length";
    const std::string got(text.begin(), end);
    // What the field shows, from its first cell up to the first blank.
    std::string shown;
    for (int x = first; x <= c.right; ++x) {
        const auto ch = static_cast<char>(cells[(static_cast<size_t>(row - 1) * 80 + x - 1) * 2]);
        if (ch == ' ') break;
        shown += ch;
    }
    shown.resize(std::min(shown.size(), static_cast<size_t>(c.max_length - 1)));
    if (got != shown) return "Enter handed back <" + got + ">, the field shows <" + shown + ">";
    return std::nullopt;
}

}  // namespace entry_fuzz
