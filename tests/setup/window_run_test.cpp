// setup in the window front-end on a private X server: the window must show, scaled into its
// 4:3 area, the same picture that the headless run of the same screen shows, and the program
// must end when asked to.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "hw/ega_palette.h"
#include "setup_fixture.h"
#include "support/paths.h"
#include "support/poll.h"
#include "support/x_display.h"
#include "window/letterbox.h"

namespace setup::test {
namespace {

namespace fs = std::filesystem;

class WindowRunTest : public SetupRun {};

TEST_F(WindowRunTest, WindowShowsTheHeadlessPictureLetterboxed) {
    if (!pc::test::program_on_path("Xvfb") || !pc::test::program_on_path("xwd")) {
        GTEST_SKIP() << "Xvfb and xwd are needed";
    }
    const fs::path setup = pc::test::built_program("setup");
    const fs::path disk = pc::test::sample_disk("DISK1");
    // The build makes both; a missing one is a broken build, not a reason to skip.
    ASSERT_TRUE(fs::exists(setup)) << setup;
    ASSERT_TRUE(fs::exists(disk / "SETUP.15")) << disk;

    // The headless picture of the first screen, and the palette it was shown with.
    fs::copy_file(disk / "SETUP.15", dir_ / "SETUP.15");
    fs::copy_file(disk / "CONFIG.QMB", dir_ / "CONFIG.QMB");
    ASSERT_EQ(run("wait 300ms\nsnap first.bin\nhold Up 100ms\nwait 300ms\nhold Space 100ms\n"), 0);
    const Bytes planes = read_file("first.bin");
    ASSERT_EQ(planes.size(), 4u * 28000u);
    const auto palette = frontend_->graphics_palette;

    const fs::path window_dir = dir_ / "window";
    fs::create_directory(window_dir);
    fs::copy_file(disk / "SETUP.15", window_dir / "SETUP.15");
    fs::copy_file(disk / "CONFIG.QMB", window_dir / "CONFIG.QMB");
    std::string error;
    const auto xvfb = pc::test::XDisplay::start(error);
    ASSERT_TRUE(xvfb.has_value()) << "Xvfb did not start: " << error;
    // Until the window is mapped and the picture drawn.
    std::optional<pc::test::Capture> shot;
    pc::test::Child program = xvfb->spawn({setup.string(), "--display", "window"},
                                          {.dir = window_dir, .output = dir_ / "setup.log"});
    ASSERT_GT(program.pid(), 0);
    pc::test::poll_until(
        [&] {
            if (!program.running()) return true;
            shot = xvfb->capture_window("setup", error);
            return shot && !shot->all_black();
        },
        std::chrono::seconds(15));
    if (!(shot && !shot->all_black())) {
        const Bytes log = read_file("setup.log");
        FAIL() << "no picture in the window; setup said: " << std::string(log.begin(), log.end());
    }

    // Every third pixel of the 640 x 350 picture, looked up at the centre of its scaled cell.
    // Scaling may round a cell's centre onto a neighbour, so the colour of any of the 3 x 3
    // pixels around it counts.
    const pc::host::ViewRect view = pc::host::letterbox_4_3(shot->width, shot->height);
    auto rgb_at = [&](int x, int y) { return pc::ega_rgb(palette[snapped_pixel(planes, x, y)]); };
    int compared = 0, lit = 0;
    for (int y = 1; y < 349; y += 3) {
        for (int x = 1; x < 639; x += 3) {
            const int wx = view.x + (2 * x + 1) * view.w / 1280;
            const int wy = view.y + (2 * y + 1) * view.h / 700;
            const pc::test::Pixel p = shot->at(wx, wy);
            const pc::Rgb shown{p.r, p.g, p.b};
            bool matches = false;
            for (int dy = -1; dy <= 1 && !matches; ++dy)
                for (int dx = -1; dx <= 1 && !matches; ++dx)
                    matches = rgb_at(x + dx, y + dy) == shown;
            ASSERT_TRUE(matches) << "picture pixel " << x << "," << y << " shows " << int{shown.r}
                                 << "," << int{shown.g} << "," << int{shown.b};
            ++compared;
            if (!(shown == pc::Rgb{})) ++lit;
        }
    }
    EXPECT_GT(lit, 100) << "hardly anything drawn: " << compared << " pixels compared";
    // Black bars, if any, outside the picture's area.
    if (view.x > 0) {
        EXPECT_EQ(shot->at(view.x / 2, shot->height / 2).r, 0);
    }
    if (view.y > 0) {
        EXPECT_EQ(shot->at(shot->width / 2, view.y / 2).g, 0);
    }

    ASSERT_EQ(::kill(program.pid(), SIGTERM), 0);
    EXPECT_TRUE(program.wait_exit(std::chrono::seconds(10)).has_value())
        << "setup did not end on SIGTERM";
}

}  // namespace
}  // namespace setup::test
