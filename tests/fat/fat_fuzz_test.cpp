// Runs the fuzz entry's walk over mutated copies of real images and over random bytes, with a
// fixed seed so every run sees the same inputs. Under the sanitizers this catches any read
// outside a buffer; the walk itself checks that listings and reads agree.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <variant>
#include <vector>

#include "dos/fat_image.h"
#include "fat/fat_tools.h"
#include "fuzz/fat_fuzz_walk.h"

namespace pc::dos::test {
namespace {

class FatFuzz : public FatTools {
  protected:
    // An image with something of every kind: nested directories, files of 0, 1 and several
    // clusters, a long name, a deleted entry, a volume label and a hidden file.
    std::vector<uint8_t> populated_image(int kilobytes, const char* mkfs_options) {
        const auto img = make_image("seed.img", kilobytes, mkfs_options);
        put(img, "/A.TXT", pattern(300, 1));
        put(img, "/EMPTY.DAT", {});
        put(img, "/GONE.TXT", pattern(10, 2));
        mkdir(img, "/SUB");
        mkdir(img, "/SUB/DEEPER");
        put(img, "/SUB/Long Name Here.txt", pattern(1500, 3));
        put(img, "/SUB/DEEPER/B.BIN", pattern(2600, 4));
        attrib(img, "+h", "/SUB/DEEPER/B.BIN");
        remove(img, "/GONE.TXT");
        put(img, "/LAST.BIN", pattern(1100, 5));
        return read_host_file(img);
    }

    // Mutations land mostly on the boot sector, FATs and directories, where damage matters.
    void run_mutations(const std::vector<uint8_t>& seed, uint32_t prng_seed, int rounds) {
        const auto opened = FatImage::open_bytes(seed);
        ASSERT_TRUE(std::holds_alternative<FatImage>(opened));
        const FatGeometry& g = std::get<FatImage>(opened).geometry();
        const size_t metadata = std::min<size_t>(seed.size(), g.data_offset + 8 * g.cluster_bytes);
        constexpr std::array<uint8_t, 10> kTelling = {0x00, 0xFF, 0xF7, 0xF8, 0xE5,
                                                      0x05, 0x0F, 0x10, 0x02, 0x80};

        std::mt19937 rng(prng_seed);
        fuzz::WalkStats stats;
        for (int round = 0; round < rounds; ++round) {
            std::vector<uint8_t> bytes = seed;
            const uint32_t changes = 1 + rng() % 8;
            for (uint32_t i = 0; i < changes; ++i) {
                const size_t at = rng() % 4 != 0 ? rng() % metadata : rng() % bytes.size();
                switch (rng() % 5) {
                    case 0:
                        bytes[at] = static_cast<uint8_t>(rng());
                        break;
                    case 1:
                        bytes[at] ^= static_cast<uint8_t>(1u << rng() % 8);
                        break;
                    case 2:
                        bytes[at] = kTelling[rng() % kTelling.size()];
                        break;
                    case 3: {  // a 32-byte run copied elsewhere, like a stray directory entry
                        const size_t from = rng() % metadata;
                        for (size_t k = 0;
                             k < 32 && at + k < bytes.size() && from + k < bytes.size(); ++k)
                            bytes[at + k] = bytes[from + k];
                        break;
                    }
                    default:
                        if (rng() % 4 == 0) bytes.resize(at + 1);
                        break;
                }
                if (bytes.size() <= 1) break;
            }
            const std::string problem = fuzz::walk_fat_image(bytes, stats);
            ASSERT_EQ(problem, "") << "round " << round;
        }
        // The walk reached the files of most images, so the reads were really exercised.
        EXPECT_GT(stats.images_opened, static_cast<size_t>(rounds) / 2);
        EXPECT_GT(stats.files_read, static_cast<size_t>(rounds));
    }
};

TEST_F(FatFuzz, MutatedFat12Images) {
    // The 160 KB format: small, and without a sound boot sector it opens by its media byte.
    run_mutations(populated_image(160, "-a -s 1 -r 64 -M 0xfe -g 1/8"), 12, 2000);
}

TEST_F(FatFuzz, MutatedFat16Images) {
    auto seed = populated_image(2112, "-F 16 -s 1");
    // Only the start of the volume is used; the clusters past the cut are unreadable damage.
    const auto opened = FatImage::open_bytes(seed);
    ASSERT_TRUE(std::holds_alternative<FatImage>(opened));
    const FatGeometry& g = std::get<FatImage>(opened).geometry();
    seed.resize(g.data_offset + 64 * g.cluster_bytes);
    run_mutations(seed, 16, 1000);
}

TEST_F(FatFuzz, RandomBytes) {
    std::mt19937 rng(7);
    const auto header = populated_image(160, "-a -s 1 -r 64 -M 0xfe -g 1/8");
    const auto opened = FatImage::open_bytes(header);
    ASSERT_TRUE(std::holds_alternative<FatImage>(opened));
    const size_t metadata = std::get<FatImage>(opened).geometry().data_offset;
    constexpr int kRounds = 1000;
    fuzz::WalkStats stats;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<uint8_t> bytes(rng() % 8192);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
        if (round % 4 == 0 && bytes.size() >= 64) {
            // A sound parameter block, so that random FATs and directories are walked.
            std::copy(header.begin(), header.begin() + 64, bytes.begin());
            bytes[19] = static_cast<uint8_t>(rng());  // fewer sectors, to fit the buffer
            bytes[20] = static_cast<uint8_t>(rng() % 4);
            bytes[22] = 1;
            bytes[17] = static_cast<uint8_t>(rng() % 64);
        } else if (round % 4 == 1) {
            // Sound FATs and root directory over random clusters: the files' chains hold, their
            // contents and the subdirectories are random, and the image may end anywhere.
            bytes.resize(metadata + rng() % (header.size() - metadata));
            std::copy(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(metadata),
                      bytes.begin());
            for (size_t i = metadata; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(rng());
        }
        ASSERT_EQ(fuzz::walk_fat_image(bytes, stats), "") << "round " << round;
    }
    // The inputs reached the reads, and some of them read whole files.
    EXPECT_GT(stats.images_opened, static_cast<size_t>(kRounds) / 5);
    EXPECT_GT(stats.reads_tried, static_cast<size_t>(kRounds) / 2);
    EXPECT_GT(stats.files_read, static_cast<size_t>(kRounds) / 4);
}

}  // namespace
}  // namespace pc::dos::test
