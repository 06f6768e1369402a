// A machine bound to the console services whose keyboard hands the library one BIOS key word
// each time it waits for a key, with helpers to read its text screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bios/keyboard.h"
#include "common/key_script.h"
#include "console/console.h"
#include "core/frontend.h"
#include "core/machine.h"

namespace gallery_test {

using Key = uint16_t;  // scan code << 8 | ASCII

namespace key {
inline constexpr Key kHome = 0x4700;
inline constexpr Key kUp = 0x4800;
inline constexpr Key kPgUp = 0x4900;
inline constexpr Key kLeft = 0x4B00;
inline constexpr Key kRight = 0x4D00;
inline constexpr Key kEnd = 0x4F00;
inline constexpr Key kDown = 0x5000;
inline constexpr Key kPgDn = 0x5100;
inline constexpr Key kF1 = 0x3B00;
inline constexpr Key kEnter = 0x1C0D;
inline constexpr Key kEsc = 0x011B;
}  // namespace key

// The word a US keyboard gives for character `c`, as the BIOS translates its make code.
inline Key typed(char c) {
    const auto codes = pc::host::type_codes(c);
    if (!codes || codes->empty()) return 0;
    constexpr uint8_t kLeftShiftMake = 0x2A;
    const bool shifted = (*codes)[0] == kLeftShiftMake;
    const uint8_t make = (*codes)[shifted ? 1 : 0];
    constexpr uint8_t kLeftShiftFlag = 0x02;
    return pc::bios::translate(make, false, shifted ? kLeftShiftFlag : 0).value_or(0);
}

// Hands the next word to the BIOS buffer whenever the program waits for a key; with none left
// the run stops, so a test sees a loop that still waits as a MachineStop.
class KeyFeeder : public pc::Frontend {
  public:
    void set(std::vector<Key> words) {
        words_ = std::move(words);
        next_ = 0;
    }
    size_t left() const { return words_.size() - next_; }

    pc::MachineTime now() const override { return now_; }
    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (kind == pc::WaitKind::key) {
            if (next_ >= words_.size()) throw pc::MachineStop{124, "out of keys"};
            pc::bios::push_key(m, words_[next_++]);
        }
        now_ = std::max(now_, deadline);
    }

  private:
    std::vector<Key> words_;
    size_t next_ = 0;
    pc::MachineTime now_ = 0;
};

struct Cell {
    uint8_t ch;
    uint8_t attr;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "{ch 0x" << std::hex << int{c.ch} << ", attr 0x" << int{c.attr} << std::dec << "}";
}

class LibraryTest : public ::testing::Test {
  protected:
    LibraryTest() : binding_(m_) { m_.attach(&feeder_); }
    ~LibraryTest() override { m_.attach(nullptr); }

    void feed(std::vector<Key> words) { feeder_.set(std::move(words)); }
    size_t keys_left() const { return feeder_.left(); }

    Cell cell(int x, int y) const {
        const auto cells = m_.text_cells();
        const auto at = (static_cast<size_t>(y - 1) * 80 + static_cast<size_t>(x - 1)) * 2;
        return {cells[at], cells[at + 1]};
    }
    uint8_t attr(int x, int y) const { return cell(x, y).attr; }
    std::string row_text(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(cell(x + i, y).ch);
        return s;
    }
    // Every cell different, so that a misplaced copy or a missed restore shows.
    void fill_pattern() {
        auto cells = m_.text_cells();
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = static_cast<uint8_t>('!' + (i / 2) % 90);
            cells[i + 1] = static_cast<uint8_t>((i / 2) % 251);
        }
    }
    std::vector<uint8_t> screen() const {
        const auto cells = m_.text_cells();
        return {cells.begin(), cells.end()};
    }

    pc::Machine m_;
    console::MachineBinding binding_;
    KeyFeeder feeder_;
};

}  // namespace gallery_test
