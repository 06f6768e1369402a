// How long a key from a terminal (which reports presses, not releases) is held down for setup,
// which polls held keys: the chosen time makes no tap act twice and loses few.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/paths.h"
#include "support/temp_dir.h"
#include "tap_trial.h"
#include "terminal/held_keys.h"
#include "terminal/kitty_keys.h"

namespace setup::test {
namespace {

namespace fs = std::filesystem;

class TapTiming : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path disk = pc::test::sample_disk("DISK1");
        if (!fs::exists(disk / "SETUP.15")) GTEST_SKIP() << "the sample disk set has no SETUP.15";
        ASSERT_TRUE(temp_.made());
        fs::copy_file(disk / "SETUP.15", dir_ / "SETUP.15");
        fs::copy_file(disk / "CONFIG.QMB", dir_ / "CONFIG.QMB");
    }
    pc::test::TempDir temp_{"tap_timing"};
    fs::path dir_ = temp_.path();
};

TEST_F(TapTiming, TheTapTimeNeverActsTwiceAndSeldomLoses) {
    // Taps as a person makes them: 0 to 400 ms apart, so that many fall into setup's wait.
    const TapCounts chosen = tap_trial(dir_, 200, pc::host::term::kTapMs, 400, 1);
    ASSERT_EQ(chosen.taps, 200);
    EXPECT_EQ(chosen.acted[2] + chosen.acted[3], 0);
    EXPECT_LT(chosen.acted[0], chosen.taps / 5);

    // Held for two ticks' wait or longer, a tap is seen by two polls; much shorter, it is
    // lost more often.
    const TapCounts long_hold = tap_trial(dir_, 200, 200, 400, 1);
    EXPECT_GT(long_hold.acted[2], 0);
    const TapCounts short_hold = tap_trial(dir_, 200, 30, 400, 1);
    EXPECT_GT(short_hold.acted[0], chosen.acted[0]);
}

}  // namespace
}  // namespace setup::test

namespace setup::test {
namespace {

// A key held one second in a terminal with the kitty keyboard protocol: a press, the terminal's
// auto-repeat (after 500 ms, every 33 ms), and the release; each event as the terminal sends it.
struct KittyEvent {
    uint64_t at_ms;
    const char* bytes;
};

std::vector<KittyEvent> held_one_second() {
    std::vector<KittyEvent> events = {{0, "\x1b[1;1:1B"}};
    for (uint64_t t = 500; t < 1000; t += 33) events.push_back({t, "\x1b[1;1:2B"});
    events.push_back({1000, "\x1b[1;1:3B"});
    return events;
}

TEST_F(TapTiming, KittyKeyHeldOneSecondActsAsAHeldKeyInTheWindow) {
    using namespace pc::host::term;
    // The events, decoded and timed as the terminal front-end does, as a key script.
    HeldKeys held;
    const auto down_codes = pc::make_codes(*pc::key_by_name("Down"));
    const auto up_codes = pc::break_codes(*pc::key_by_name("Down"));
    std::string script = "wait 500ms\n";
    uint64_t now_ms = 0;
    auto emit = [&](const std::vector<uint8_t>& codes) {
        if (codes == down_codes) script += "down Down\n";
        if (codes == up_codes) script += "up Down\n";
        ASSERT_TRUE(codes.empty() || codes == down_codes || codes == up_codes);
    };
    for (const KittyEvent& e : held_one_second()) {
        script += "wait " + std::to_string(e.at_ms - now_ms) + "ms\n";
        now_ms = e.at_ms;
        const KittyDecode d = decode_kitty_key(e.bytes);
        ASSERT_TRUE(d.event.has_value()) << e.bytes;
        const pc::MachineTime t = e.at_ms * pc::kPitHz / 1000;
        emit(d.event->type == KeyEventType::release ? held.key_up(d.event->key, t)
                                                    : held.key_down(d.event->key, t));
    }
    EXPECT_FALSE(held.any_down());
    script += "wait 500ms\nhold Space 100ms\n";

    // The window sends the key down and, a second later, up.
    const std::string window = "wait 500ms\nhold Down 1000ms\nwait 500ms\nhold Space 100ms\n";

    auto actions = [&](const std::string& keys) {
        auto parsed = pc::host::parse_key_script(keys);
        EXPECT_TRUE(std::holds_alternative<pc::host::KeyScript>(parsed));
        pc::Machine m(pc::MachineConfig{});
        EXPECT_FALSE(m.dos().mount('C', {dir_}).has_value());
        m.dos().setdisk(2);
        ChangeWatcher watcher(std::get<pc::host::KeyScript>(std::move(parsed)), dir_);
        m.attach(&watcher);
        EXPECT_EQ(m.run(setup_program), 0);
        m.attach(nullptr);
        return watcher.changes.size() - 1;  // Space leaves the screen: the last change
    };
    const size_t in_terminal = actions(script);
    EXPECT_EQ(in_terminal, actions(window));
    // One action at once, then one per pass of the screen's loop: a wait of two to three ticks
    // (110-165 ms) and the poll after it, which may wait for the next tick.
    EXPECT_GE(in_terminal, 1u + 1000 / 220);
    EXPECT_LE(in_terminal, 1u + 1000 / 110);
}

}  // namespace
}  // namespace setup::test
