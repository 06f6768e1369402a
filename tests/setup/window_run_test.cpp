// setup in the window front-end on a private X server: the window must show, scaled into its
// 4:3 area, the same picture that the headless run of the same screen shows, and the program
// must end when asked to.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/letterbox.h"
#include "common/picture_scaler.h"
#include "hw/ega_palette.h"
#include "setup_fixture.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/poll.h"
#include "support/x_display.h"
#include "window/surface_pixels.h"

namespace setup::test {
namespace {

namespace fs = std::filesystem;

class WindowRunTest : public SetupRun {};

TEST_F(WindowRunTest, WindowShowsTheHeadlessPictureLetterboxed) {
    PC_NEEDS_TOOL(pc::test::program_on_path("Xvfb") && pc::test::program_on_path("xwd"),
                  "Xvfb and xwd are needed");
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

    // The window shows exactly what its scaler makes of the headless picture at its size.
    const pc::host::ViewRect view = pc::host::letterbox_4_3(shot->width, shot->height);
    pc::host::Image picture{640, 350, {}};
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            picture.pixels.push_back(pc::ega_rgb(palette[snapped_pixel(planes, x, y)]));
        }
    }
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> scaled(
        SDL_CreateRGBSurfaceWithFormat(0, shot->width, shot->height, 32, SDL_PIXELFORMAT_RGB888),
        SDL_FreeSurface);
    ASSERT_TRUE(scaled);
    pc::host::PictureScaler scaler;
    scaler.paint(picture, {0, 350}, pc::host::surface_pixels(*scaled), view);
    int compared = 0, lit = 0, wrong = 0;
    for (int y = view.y; y < view.y + view.h; ++y) {
        for (int x = view.x; x < view.x + view.w; ++x) {
            uint32_t value = 0;
            std::memcpy(&value,
                        static_cast<const uint8_t*>(scaled->pixels) + y * scaled->pitch + x * 4, 4);
            pc::test::Pixel want;
            SDL_GetRGB(value, scaled->format, &want.r, &want.g, &want.b);
            const pc::test::Pixel shown = shot->at(x, y);
            if (!(shown == want) && wrong++ == 0) {
                ADD_FAILURE() << "window pixel " << x << "," << y << " shows " << int{shown.r}
                              << "," << int{shown.g} << "," << int{shown.b} << ", not "
                              << int{want.r} << "," << int{want.g} << "," << int{want.b};
            }
            ++compared;
            if (!(shown == pc::test::Pixel{})) ++lit;
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << compared;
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
