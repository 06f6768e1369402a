// The text entry field's fuzz case run as tests: over the committed seed corpus and over seeded
// pseudo-random inputs, so every run sees the same inputs. Under the sanitizers this also
// catches reads and writes past a field.
#include "fuzz/entry_fuzz.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/paths.h"

namespace {

TEST(EntryFuzz, SeedsKeepEveryRule) {
    const auto seeds = pc::test::read_corpus("entry");
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << pc::test::source_dir();
    for (const auto& seed : seeds) {
        const auto error = entry_fuzz::run_case(seed.bytes);
        EXPECT_FALSE(error.has_value()) << seed.name << ": " << *error;
    }
}

TEST(EntryFuzz, SeededInputsKeepEveryRule) {
    std::mt19937 random(1313u);
    for (int run = 0; run < 1000; ++run) {
        std::vector<uint8_t> bytes(8 + random() % 120);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        const auto error = entry_fuzz::run_case(bytes);
        ASSERT_FALSE(error.has_value()) << "input " << run << ": " << *error;
    }
}

}  // namespace
