// A machine bound to the console services, for tests of the window library and of the programs
// that use it: its 80 x 25 text screen read and filled cell by cell, and keys handed to it either
// one BIOS key word at each wait (feed) or by a key script on the headless front-end (keys).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bios/keyboard.h"
#include "common/key_script.h"
#include "common/run_record.h"
#include "console/console.h"
#include "core/machine.h"
#include "headless/headless_frontend.h"
#include "support/key_feed.h"

namespace pc::test {

struct Cell {
    uint8_t ch;
    uint8_t attr;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "{ch 0x" << std::hex << int{c.ch} << ", attr 0x" << int{c.attr} << std::dec << "}";
}

// BIOS key words (scan code << 8 | ASCII) of the keys the tests press.
namespace key {
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;
}  // namespace key

// The word a US keyboard gives for character `c`, as the BIOS translates its make code.
inline uint16_t typed(char c) {
    const auto codes = pc::host::type_codes(c);
    if (!codes || codes->empty()) return 0;
    constexpr uint8_t kLeftShiftMake = 0x2A;
    const bool shifted = (*codes)[0] == kLeftShiftMake;
    const uint8_t make = (*codes)[shifted ? 1 : 0];
    constexpr uint8_t kLeftShiftFlag = 0x02;
    return pc::bios::translate(make, false, shifted ? kLeftShiftFlag : 0).value_or(0);
}

class TextScreenTest : public ::testing::Test {
  protected:
    TextScreenTest() : binding_(m_) {
        m_.attach(&feeder_);
        m_.record_to(&record_);
    }
    ~TextScreenTest() override { m_.attach(nullptr); }

    // Cells are counted from 1, as the library counts them.
    Cell cell(int x, int y) const {
        const auto cells = m_.text_cells();
        const auto at = (static_cast<size_t>(y - 1) * 80 + static_cast<size_t>(x - 1)) * 2;
        return {cells[at], cells[at + 1]};
    }
    Cell cell_at(int index) const { return cell(index % 80 + 1, index / 80 + 1); }
    uint8_t attr(int x, int y) const { return cell(x, y).attr; }
    // The characters of row y from column x, `n` of them.
    std::string row_text(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(cell_at((y - 1) * 80 + x - 1 + i).ch);
        return s;
    }

    // Every cell gets the same character and attribute.
    void fill_screen(uint8_t ch, uint8_t attribute) {
        auto cells = m_.text_cells();
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ch;
            cells[i + 1] = attribute;
        }
    }
    // Every cell different, so that a misplaced copy or a missed restore shows.
    void fill_pattern() {
        auto cells = m_.text_cells();
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = static_cast<uint8_t>('!' + (i / 2) % 90);
            cells[i + 1] = static_cast<uint8_t>((i / 2) % 251);
        }
    }
    // The whole screen, character and attribute bytes.
    std::string snapshot() const {
        const auto cells = m_.text_cells();
        return {cells.begin(), cells.end()};
    }
    std::vector<uint8_t> screen() const {
        const auto cells = m_.text_cells();
        return {cells.begin(), cells.end()};
    }

    // From now on each wait for a key gets the next of `words`; none left stops the run.
    void feed(std::vector<uint16_t> words) {
        feeder_.set(std::move(words));
        m_.attach(&feeder_);
    }
    size_t keys_left() const { return feeder_.keys_left(); }

    // From now on keys come from `script` (key script syntax) on the headless front-end, its
    // snapshots written by `snap`.
    void keys(std::string_view script, pc::host::HeadlessFrontend::ScreenSnap snap = {}) {
        auto parsed = pc::host::parse_key_script(script);
        ASSERT_TRUE(std::holds_alternative<pc::host::KeyScript>(parsed));
        frontend_ = std::make_unique<pc::host::HeadlessFrontend>(
            std::get<pc::host::KeyScript>(std::move(parsed)), std::filesystem::path{},
            std::move(snap));
        m_.attach(frontend_.get());
    }

    pc::host::RunRecord record_;  // before the machine, which reports to it
    pc::Machine m_;
    console::MachineBinding binding_;
    KeyFeed feeder_;
    std::unique_ptr<pc::host::HeadlessFrontend> frontend_;
};

}  // namespace pc::test
