// A machine bound to the console services, with helpers to read and fill its text screen and
// to feed it a key script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/key_script.h"
#include "console/console.h"
#include "core/machine.h"
#include "headless/headless_frontend.h"

namespace install_test {

struct Cell {
    uint8_t ch;
    uint8_t attr;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "{ch " << int{c.ch} << ", attr 0x" << std::hex << int{c.attr} << std::dec << "}";
}

class ScreenTest : public ::testing::Test {
  protected:
    ScreenTest() : binding_(m_) {}

    Cell cell(int x, int y) const {
        const auto cells = m_.text_cells();
        const auto at = (static_cast<size_t>(y - 1) * 80 + static_cast<size_t>(x - 1)) * 2;
        return {cells[at], cells[at + 1]};
    }
    Cell cell_at(int index) const { return cell(index % 80 + 1, index / 80 + 1); }
    uint8_t attr(int x, int y) const { return cell(x, y).attr; }

    // Every cell gets the same character and attribute.
    void fill_screen(uint8_t ch, uint8_t attribute) {
        auto cells = m_.text_cells();
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = ch;
            cells[i + 1] = attribute;
        }
    }
    // Every cell different, so that any misplaced copy shows.
    void fill_pattern() {
        auto cells = m_.text_cells();
        for (size_t i = 0; i < cells.size(); i += 2) {
            cells[i] = static_cast<uint8_t>('!' + (i / 2) % 90);
            cells[i + 1] = static_cast<uint8_t>((i / 2) % 251);
        }
    }
    std::string snapshot() const {
        const auto cells = m_.text_cells();
        return {cells.begin(), cells.end()};
    }
    // The characters of row y from column x, `n` of them.
    std::string row_text(int x, int y, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(cell_at((y - 1) * 80 + x - 1 + i).ch);
        return s;
    }

    // Keys come from `script` (key script syntax) from now on.
    void keys(std::string_view script) {
        auto parsed = pc::host::parse_key_script(script);
        ASSERT_TRUE(std::holds_alternative<pc::host::KeyScript>(parsed));
        frontend_ = std::make_unique<pc::host::HeadlessFrontend>(
            std::get<pc::host::KeyScript>(std::move(parsed)));
        m_.attach(frontend_.get());
    }

    ~ScreenTest() override { m_.attach(nullptr); }

    pc::Machine m_;
    console::MachineBinding binding_;
    std::unique_ptr<pc::host::HeadlessFrontend> frontend_;
};

}  // namespace install_test
