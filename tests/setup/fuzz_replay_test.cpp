// The renderer's and the options screen's fuzz cases, run over the committed seed corpus and over
// inputs from a fixed seed, so that every test run under the sanitizers sees the same cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz/config_fuzz.h"
#include "fuzz/render_fuzz.h"
#include "support/paths.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes random_bytes(std::mt19937& random, size_t least, size_t most) {
    Bytes bytes(least + random() % (most - least + 1));
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
}

TEST(RenderFuzz, CorpusKeepsEveryRule) {
    const auto seeds = pc::test::read_corpus("render");
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << pc::test::source_dir();
    for (const auto& seed : seeds) {
        const auto error = render_fuzz::run_case(seed.bytes);
        EXPECT_FALSE(error.has_value()) << seed.name << ": " << *error;
    }
}

// Half of the inputs carry a small label table pointing at tiles inside the file, so that most
// draws put ink on the screen rather than reading empty entries.
TEST(RenderFuzz, SeededInputsKeepEveryRule) {
    std::mt19937 random(20240917u);
    for (int run = 0; run < 300; ++run) {
        Bytes bytes = random_bytes(random, 2, 2 + 8 * render_fuzz::kDrawBytes + 600);
        if (run % 2 == 0 && bytes.size() > 50 + 2 + 8 * render_fuzz::kDrawBytes) {
            const size_t file = 2 + (bytes[1] % 8 + 1) * render_fuzz::kDrawBytes;
            for (size_t label = 0; label < 8; ++label) {
                bytes[file + 3 * label] = static_cast<uint8_t>(random() % 4);
                bytes[file + 3 * label + 1] = static_cast<uint8_t>(24 + random() % 200);
                bytes[file + 3 * label + 2] = 0;
            }
        }
        const auto error = render_fuzz::run_case(bytes);
        ASSERT_FALSE(error.has_value()) << "input " << run << ": " << *error;
    }
}

TEST(ConfigFuzz, CorpusKeepsEveryRule) {
    const auto seeds = pc::test::read_corpus("config");
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << pc::test::source_dir();
    for (const auto& seed : seeds) {
        const auto error = config_fuzz::run_case(seed.bytes);
        EXPECT_FALSE(error.has_value()) << seed.name << ": " << *error;
    }
}

TEST(ConfigFuzz, SeededInputsKeepEveryRule) {
    std::mt19937 random(20240918u);
    for (int run = 0; run < 160; ++run) {
        const auto error = config_fuzz::run_case(random_bytes(random, 1, 60));
        ASSERT_FALSE(error.has_value()) << "input " << run << ": " << *error;
    }
}

}  // namespace
