// The window front-end's parts that need no display: its refusal without one, the host key
// table, the letterbox and the speaker's wave.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "common/letterbox.h"
#include "core/machine.h"
#include "support/env_setting.h"
#include "window/open_window.h"
#include "window/sdl_keys.h"
#include "window/speaker_audio.h"

namespace pc::host {
namespace {

TEST(WindowFrontend, WithoutADisplayItSaysSoInOneLine) {
    // SDL finds an X server through DISPLAY and a Wayland one through WAYLAND_DISPLAY, while
    // SDL_VIDEODRIVER can name a driver that needs neither, so the refusal depends on all three.
    const test::EnvSetting display("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt), driver("SDL_VIDEODRIVER", std::nullopt);
    Machine m;
    std::string error;
    const auto frontend = make_window_frontend(m, "test", error);
    EXPECT_EQ(frontend, nullptr);
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(WindowKeys, HostKeysBecomeSet1Codes) {
    struct Case {
        SDL_Scancode key;
        bool down;
        std::vector<uint8_t> codes;
    };
    // A release is the press code with bit 7 set, so 0x1E becomes 0x9E; after an 0xE0 prefix only
    // the second byte changes, 0x48 to 0xC8. Pause sends its press and release codes together on
    // the way down, which leaves nothing for the release. A key with no code gives an empty list.
    const Case cases[] = {
        {SDL_SCANCODE_A, true, {0x1E}},
        {SDL_SCANCODE_A, false, {0x9E}},
        {SDL_SCANCODE_ESCAPE, true, {0x01}},
        {SDL_SCANCODE_UP, true, {0xE0, 0x48}},
        {SDL_SCANCODE_UP, false, {0xE0, 0xC8}},
        {SDL_SCANCODE_KP_8, true, {0x48}},  // keypad twin: no prefix
        {SDL_SCANCODE_INSERT, true, {0xE0, 0x52}},
        {SDL_SCANCODE_KP_ENTER, true, {0xE0, 0x1C}},
        {SDL_SCANCODE_RETURN, true, {0x1C}},
        {SDL_SCANCODE_RCTRL, false, {0xE0, 0x9D}},
        {SDL_SCANCODE_LCTRL, true, {0x1D}},
        {SDL_SCANCODE_SPACE, true, {0x39}},
        {SDL_SCANCODE_F11, true, {0x57}},
        {SDL_SCANCODE_KP_DIVIDE, true, {0xE0, 0x35}},
        {SDL_SCANCODE_PRINTSCREEN, true, {0xE0, 0x2A, 0xE0, 0x37}},
        {SDL_SCANCODE_PAUSE, true, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {SDL_SCANCODE_PAUSE, false, {}},
        {SDL_SCANCODE_AC_BACK, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        SCOPED_TRACE(c.down);
        EXPECT_EQ(set1_codes(c.key, c.down), c.codes);
    }
}

TEST(WindowLayout, LargestFourByThreeAreaCentred) {
    struct Case {
        int w, h;
        ViewRect view;
    };
    // At 1280x720 the height is the limit: 720 * 4 / 3 = 960 wide, with (1280 - 960) / 2 = 160 to
    // the left. At 641x350 both divisions round down: 466 wide from 466.67, and 87 from 87.5. A
    // window of no size gives an empty view.
    constexpr Case cases[] = {
        {960, 720, {0, 0, 960, 720}},   {1280, 720, {160, 0, 960, 720}},
        {800, 800, {0, 100, 800, 600}}, {641, 350, {87, 0, 466, 350}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(letterbox_4_3(c.w, c.h), c.view);
    }
}

TEST(SpeakerWave, SquareWaveAtTheToneAndSilenceWithout) {
    constexpr int kRate = 44100;
    SquareWave wave(kRate);
    std::vector<int16_t> samples(kRate);  // one second
    wave.set_tone(1000);
    wave.fill(samples);
    int edges = 0;
    // Each cycle has two edges, so 1000 Hz over one second gives about 2000; the tolerance takes
    // in edges that fall at either end of the buffer.
    for (size_t i = 1; i < samples.size(); ++i) edges += (samples[i] > 0) != (samples[i - 1] > 0);
    EXPECT_NEAR(edges, 2000, 2);
    // A playing wave never passes through zero, which lets the count of zeros below stand for
    // silence.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 0);
    wave.set_tone(0);
    wave.fill(samples);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), kRate);
}

// No sound device: the device is asked for only when a tone first plays, and its absence is
// one line, said once.
TEST(SpeakerAudio, OpensAtTheFirstToneAndSaysOnceThatThereIsNoSound) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string kept = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    {
        SpeakerAudio audio("prog");
        testing::internal::CaptureStderr();
        // Silence asked for before any tone must not open the device.
        audio.set_tone(0);
        EXPECT_FALSE(audio.opened());
        audio.set_tone(440);
        audio.set_tone(0);
        // This second tone comes after the failed opening and must not print the line again.
        audio.set_tone(880);
        const std::string said = testing::internal::GetCapturedStderr();
        // opened() tells that the device was asked for, available() whether there is one.
        EXPECT_TRUE(audio.opened());
        EXPECT_FALSE(audio.available());
        EXPECT_EQ(said, "prog: no sound device here, so tones are not heard\n");
    }
    // An unset variable has to be unset again, since an empty value is a different setting.
    if (before) {
        ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace pc::host
