// The fuzz cases of the keyboard loops, run over deterministic pseudo-random inputs.
#include "fuzz/menu_fuzz.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(MenuFuzz, SeededInputsKeepEveryRule) {
    std::mt19937 random(20240611u);
    for (int run = 0; run < 2000; ++run) {
        std::vector<uint8_t> bytes(40 + random() % 200);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        const auto error = menu_fuzz::run_case(bytes);
        ASSERT_FALSE(error.has_value()) << "input " << run << ": " << *error;
    }
}

// Every loop at least once, whatever the generator gives.
TEST(MenuFuzz, EveryLoopWithTheSameKeys) {
    for (uint8_t loop = 0; loop < static_cast<uint8_t>(menu_fuzz::Loop::count); ++loop) {
        std::vector<uint8_t> bytes(120);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        bytes[0] = loop;
        const auto error = menu_fuzz::run_case(bytes);
        EXPECT_FALSE(error.has_value()) << "loop " << int{loop} << ": " << *error;
    }
}

}  // namespace
