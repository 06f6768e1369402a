// The record that the state dump reports keeps tones and standard output up to its bounds, and a
// dump of a record that reached them says how much was left out.
#include <gtest/gtest.h>

#include <string>

#include "common/run_record.h"
#include "core/machine.h"
#include "files/dumps.h"
#include "runtime/conio.h"

namespace {

using pc::host::RunRecord;

struct BoundCase {
    const char* name;
    size_t tones;
    size_t stdout_bytes;
    size_t tones_cut;
    size_t stdout_cut;
};

class RunRecordBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(RunRecordBounds, KeepsTheFirstAndCountsTheRest) {
    const BoundCase& c = GetParam();
    RunRecord record;
    for (size_t i = 0; i < c.tones; ++i) record.tone_played({static_cast<uint32_t>(100 + i), 5});
    // In pieces that straddle the bound.
    const std::string piece(1000, 'x');
    for (size_t done = 0; done < c.stdout_bytes; done += piece.size()) {
        record.stdout_written(std::string_view(piece).substr(0, c.stdout_bytes - done));
    }
    EXPECT_EQ(record.tones().size(), c.tones - c.tones_cut);
    EXPECT_EQ(record.tones_cut(), c.tones_cut);
    EXPECT_EQ(record.stdout_text().size(), c.stdout_bytes - c.stdout_cut);
    EXPECT_EQ(record.stdout_cut(), c.stdout_cut);
    if (!record.tones().empty()) {
        EXPECT_EQ(record.tones().front().hz, 100u) << "the first kept";
    }

    pc::Machine m;
    const pc::host::RunSummary summary{0, "", &record};
    const std::string state = pc::host::state_json(m, summary);
    EXPECT_EQ(state.find("\"tones_not_kept\": " + std::to_string(c.tones_cut)) != std::string::npos,
              c.tones_cut > 0)
        << state.substr(0, 400);
    EXPECT_EQ(state.find("\"stdout_bytes_not_kept\": " + std::to_string(c.stdout_cut)) !=
                  std::string::npos,
              c.stdout_cut > 0);
}

constexpr size_t kTones = RunRecord::kMaxTones;
constexpr size_t kBytes = RunRecord::kMaxStdoutBytes;
INSTANTIATE_TEST_SUITE_P(Cases, RunRecordBounds,
                         ::testing::Values(BoundCase{"Empty", 0, 0, 0, 0},
                                           BoundCase{"JustUnderBoth", kTones - 1, kBytes - 1, 0, 0},
                                           BoundCase{"ExactlyAtBoth", kTones, kBytes, 0, 0},
                                           BoundCase{"OneOverBoth", kTones + 1, kBytes + 1, 1, 1},
                                           BoundCase{"FarOver", kTones + 500, kBytes + 4321, 500,
                                                     4321}),
                         [](const auto& test) { return std::string(test.param.name); });

// The machine reports what a program does to an attached record, and to none when none is.
TEST(RunRecord, MachineReportsTonesAndOutputToTheAttachedRecord) {
    RunRecord record;
    pc::Machine m(pc::MachineConfig{640, true});
    m.record_to(&record);
    m.run([](pc::Machine& mm) {
        mm.write_stdout("one ");
        pc::conio::sound(mm, 440);
        pc::conio::delay(mm, 20);
        pc::conio::sound(mm, 880);  // ends the first tone
        pc::conio::delay(mm, 30);
        mm.write_stdout("two");
        return 0;  // the run's end silences the speaker
    });
    EXPECT_EQ(record.stdout_text(), "one two");
    ASSERT_EQ(record.tones().size(), 2u);
    EXPECT_EQ(record.tones()[0].hz, 440u);
    EXPECT_EQ(record.tones()[1].hz, 880u);
    m.record_to(nullptr);
    m.run([](pc::Machine& mm) {
        mm.write_stdout("unseen");
        return 0;
    });
    EXPECT_EQ(record.stdout_text(), "one two");
}

}  // namespace
