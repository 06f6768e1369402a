// setup's keyboard and timer handlers on the machine's own keyboard controller and timer.
#include "setup/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "bios/bios_data.h"

namespace {

using setup::Action;
using setup::InputState;

// A machine with setup's handlers in vectors 8 and 9, the timer chaining to the BIOS routine.
class HandlersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input_->saved_timer = m_.get_vector(8);
        m_.set_vector(
            8, m_.install_routine([in = input_](pc::Machine& m) { setup::timer_handler(m, *in); }));
        m_.set_vector(9, m_.install_routine(
                             [in = input_](pc::Machine& m) { setup::keyboard_handler(m, *in); }));
    }

    // Sends the codes one at a time, as the controller presents them, each with its interrupt.
    void send(const std::vector<uint8_t>& codes) {
        for (const uint8_t code : codes) {
            m_.keyboard_controller().enqueue(code);
            m_.service_interrupts();
        }
        ASSERT_TRUE(m_.keyboard_controller().idle());
    }

    pc::Machine m_;
    std::shared_ptr<InputState> input_ = std::make_shared<InputState>();
};

TEST_F(HandlersTest, MakeAndBreakCodesFollowTheKeysHeld) {
    send({0x48});
    EXPECT_EQ(setup::key_down(*input_, 0x48), 0x80);
    send({0xC8});
    EXPECT_EQ(setup::key_down(*input_, 0x48), 0x00);
    // A break for a key never seen down leaves it up.
    send({0xD0});
    EXPECT_EQ(setup::key_down(*input_, 0x50), 0x00);
    // Each interrupt is acknowledged at port 61h and ended at the interrupt controller, so the
    // next code arrives.
    EXPECT_EQ(m_.keyboard_controller().acknowledge_pulses(), 3u);
    EXPECT_EQ(m_.pic().in_service(), 0);
}

TEST_F(HandlersTest, CodesFrom80hUpAreBreaksOfTheirLowSevenBits) {
    for (int code = 0; code < 0x80; ++code) send({static_cast<uint8_t>(code)});
    for (int code = 0; code < 0x80; ++code)
        ASSERT_EQ(setup::key_down(*input_, static_cast<uint8_t>(code)), 0x80);
    for (int code = 0x80; code < 0x100; ++code) send({static_cast<uint8_t>(code)});
    for (int code = 0; code < 0x80; ++code)
        EXPECT_EQ(setup::key_down(*input_, static_cast<uint8_t>(code)), 0x00);
}

TEST_F(HandlersTest, ExtendedPrefixesClearTheirOwnEntriesAndGreyKeysShareTheKeypadOnes) {
    send({0x60 /* make of whatever has 60h */, 0x61});
    // Grey cursor up: E0h 48h. The prefix lands as a break under 60h; up is down.
    send({0xE0, 0x48});
    EXPECT_EQ(setup::key_down(*input_, 0x60), 0x00);
    EXPECT_EQ(setup::key_down(*input_, 0x48), 0x80);
    EXPECT_EQ(setup::read_action(*input_), Action::up);
    // Pause starts with E1h, stored as a break under 61h.
    send({0xE1});
    EXPECT_EQ(setup::key_down(*input_, 0x61), 0x00);
    // The keypad's up key (no prefix) released ends the grey key's entry too.
    send({0xC8});
    EXPECT_EQ(setup::read_action(*input_), Action::none);
}

TEST_F(HandlersTest, ReadActionTakesTheFirstKeyDownInItsOrder) {
    struct Case {
        std::vector<uint8_t> down;
        Action expected;
    };
    const std::vector<Case> cases = {
        {{}, Action::none},
        {{0x01, 0x1E, 0x47, 0x49}, Action::none},  // Esc, A, Home, PgUp: no action keys
        {{0x48, 0x50}, Action::up},
        {{0x50, 0x4B, 0x4D}, Action::down},
        {{0x4D, 0x4B}, Action::left},
        {{0x4D, 0x39}, Action::right},
        {{0x1C, 0x1D}, Action::confirm},  // Enter before Ctrl
        {{0x39, 0x1D}, Action::confirm},  // Space before Ctrl
        {{0x52}, Action::ctrl_insert},
        {{0x1D}, Action::ctrl_insert},
        {{0x1D, 0x48}, Action::up},
    };
    for (const auto& c : cases) {
        for (int code = 0; code < 0x80; ++code) send({static_cast<uint8_t>(code | 0x80)});
        send(c.down);
        EXPECT_EQ(setup::read_action(*input_), c.expected)
            << "case with " << c.down.size() << " keys";
        // A key held keeps giving its action: nothing is consumed by reading.
        EXPECT_EQ(setup::read_action(*input_), c.expected);
    }
}

TEST_F(HandlersTest, TimerHandlerChainsToTheBiosAndCounts) {
    const uint16_t bios_ticks_before = m_.memory().read16(pc::bda::kTickCount);
    m_.delay_ms(1000);
    const uint16_t counted = input_->tick_count.load();
    // The timer's period is 65536 / 1193182 s, 54.925 ms: on the machine's virtual clock the
    // first second holds exactly 18 of them.
    EXPECT_EQ(counted, 18);
    // The BIOS routine kept the time of day and sent the end of interrupt (ticks kept coming).
    EXPECT_EQ(static_cast<uint16_t>(m_.memory().read16(pc::bda::kTickCount) - bios_ticks_before),
              counted);
}

TEST_F(HandlersTest, WaitTicksLastsTwoToThreeTickPeriodsFromAnyPhase) {
    // Start the wait at many phases of the tick period, including right on a tick.
    for (pc::MachineTime phase = 0; phase < pc::kTickPeriod; phase += pc::kTickPeriod / 16) {
        const pc::MachineTime start = (m_.now() / pc::kTickPeriod + 2) * pc::kTickPeriod + phase;
        m_.wait_until(start);
        ASSERT_EQ(m_.now(), start);
        setup::wait_ticks(m_, *input_);
        const pc::MachineTime took = m_.now() - start;
        EXPECT_GE(took, 2 * pc::kTickPeriod) << "phase " << phase;
        EXPECT_LE(took, 3 * pc::kTickPeriod) << "phase " << phase;
    }
}

TEST_F(HandlersTest, KeyInterruptsDuringWaitTicksDoNotShortenIt) {
    m_.keyboard_controller().enqueue(0x48);
    m_.keyboard_controller().enqueue(0xC8);
    m_.keyboard_controller().enqueue(0x39);
    const pc::MachineTime start = m_.now();
    setup::wait_ticks(m_, *input_);
    EXPECT_GE(m_.now() - start, 2 * pc::kTickPeriod);
    EXPECT_EQ(setup::read_action(*input_), Action::confirm);
}

}  // namespace
