// The fuzz cases of the identity files, run as tests: over the
// committed seed corpus and over seeded pseudo-random inputs, so every run sees the
// same inputs. Under the sanitizers this also catches reads and writes past a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fuzz/readdiskid_fuzz.h"
#include "support/paths.h"

namespace install_test {
namespace {

TEST(FuzzCorpus, ReadDiskIdSeedsKeepEveryRule) {
    const auto seeds = pc::test::read_corpus("readdiskid");
    ASSERT_FALSE(seeds.empty()) << "no seed corpus in " << pc::test::source_dir();
    for (const auto& seed : seeds) {
        const auto result = readdiskid_fuzz::run_case(seed.bytes);
        EXPECT_FALSE(result.error.has_value()) << seed.name << ": " << *result.error;
    }
}

// Identity files built from pieces that matter (names differing in case or a blank, numbers at
// the 16-bit edges, every kind of line end), often a matching next disk, sometimes damaged.
class IdentityFiles {
  public:
    explicit IdentityFiles(uint32_t seed) : random_(seed) {}

    std::vector<uint8_t> next() {
        readdiskid_fuzz::Case c;
        const std::string product = pick(kProducts);
        const std::string number = pick(kNumbers);
        c.first_disk = product + end() + number + end() + pick(kNumbers) + end();
        if (random_() % 8 != 0) {
            // A next disk that carries the number after this one, in some spelling, or not.
            const long wanted = std::atol(number.c_str()) + 1 + 65536L * (random_() % 3);
            const std::string next_number =
                random_() % 3 != 0 ? std::to_string(wanted) : pick(kNumbers);
            const std::string next_product = random_() % 4 != 0 ? product : pick(kProducts);
            c.next_disk = next_product + end() + next_number + end();
        }
        // One input in four gets one or two bytes overwritten.
        for (int flips = static_cast<int>(random_() % 8) - 5; flips > 0; --flips) damage(c);
        return readdiskid_fuzz::encode(c);
    }

  private:
    static constexpr std::array<const char*, 6> kProducts = {
        "Velk",
        "velk",
        "Velk ",
        "",
        "Ve\xFFlk",
        "A product name that runs on well past the eighty characters that a line of the file "
        "can hold in the field"};
    static constexpr std::array<const char*, 14> kNumbers = {
        "1",     "2",     "0",     "-1",   "32767", "-32768", "32768",
        "65535", "65537", "98304", " \t3", "+2",    "2x",     "x"};
    static constexpr std::array<const char*, 6> kEnds = {"\r\n", "\r\n", "\n",
                                                         "\r",   "\xFF", "\r\r\n"};

    template <size_t N>
    std::string pick(const std::array<const char*, N>& from) {
        return from[random_() % N];
    }
    std::string end() { return pick(kEnds); }
    void damage(readdiskid_fuzz::Case& c) {
        std::string& file = c.next_disk && random_() % 2 ? *c.next_disk : c.first_disk;
        if (file.empty()) return;
        file[random_() % file.size()] = static_cast<char>(random_());
    }

    std::mt19937 random_;
};

TEST(FuzzSeeded, ReadDiskIdReachesEveryOutcomeAndKeepsEveryRule) {
    IdentityFiles files(20240612u);
    std::array<int, static_cast<size_t>(readdiskid_fuzz::Outcome::count)> reached{};
    for (int run = 0; run < 500; ++run) {
        const auto bytes = files.next();
        const auto result = readdiskid_fuzz::run_case(bytes);
        ASSERT_FALSE(result.error.has_value()) << "input " << run << ": " << *result.error;
        ++reached[static_cast<size_t>(result.outcome)];
    }
    // The inputs took every way through the disk sequence, so the checks were exercised.
    for (size_t k = 0; k < reached.size(); ++k) EXPECT_GT(reached[k], 20) << "outcome " << k;
}

TEST(FuzzSeeded, ReadDiskIdOnRawBytes) {
    std::mt19937 random(977u);
    for (int run = 0; run < 100; ++run) {
        std::vector<uint8_t> bytes(random() % 300);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        const auto result = readdiskid_fuzz::run_case(bytes);
        ASSERT_FALSE(result.error.has_value()) << "input " << run << ": " << *result.error;
    }
}

}  // namespace
}  // namespace install_test
