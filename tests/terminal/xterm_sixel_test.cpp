// setup in a real terminal once: xterm as a VT340 (which has sixel graphics) on a private X
// server, setup started in it with no display of its own, so that it finds the terminal and its
// sixels by itself. A screenshot shows the options screen in the headless picture's colours.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/host_tools.h"
#include "support/paths.h"
#include "support/poll.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "terminal/picture_files.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;

bool pixel_close(Pixel p, Pixel q) {
    return std::abs(int{p.r} - int{q.r}) <= 1 && std::abs(int{p.g} - int{q.g}) <= 1 &&
           std::abs(int{p.b} - int{q.b}) <= 1;
}

TEST(XtermSixel, OptionsScreenShowsInTheHeadlessColours) {
    for (const char* tool : {"Xvfb", "xwd", "xterm"}) {
        PC_NEEDS_TOOL(program_on_path(tool), tool << " is needed");
    }
    const fs::path setup = built_program("setup");
    const fs::path disk = sample_disk("DISK1");
    PC_NEEDS_BUILT(fs::exists(setup) && fs::exists(disk / "SETUP.15"),
                   "needs setup and the sample disk set");
    const TempDir dir("xterm_sixel");
    ASSERT_TRUE(dir.made());
    for (const char* run : {"headless", "xterm"}) {
        fs::create_directory(dir / run);
        fs::copy_file(disk / "SETUP.15", dir / run / "SETUP.15");
        fs::copy_file(disk / "CONFIG.QMB", dir / run / "CONFIG.QMB");
    }
    const std::string headless_run = "cd " + (dir / "headless").string() + " && " + setup.string() +
                                     " --keys - --mount C=. >/dev/null 2>&1 <<'EOF'\n"
                                     "wait 300ms\nsnap first.png\nhold Space 100ms\nEOF";
    ASSERT_EQ(std::system(headless_run.c_str()), 0);
    std::string error;
    const auto headless = read_png(dir / "headless" / "first.png", error);
    ASSERT_TRUE(headless.has_value()) << error;

    const auto x = XDisplay::start(error);
    ASSERT_TRUE(x.has_value()) << "Xvfb did not start: " << error;
    // xterm's own background is white; the picture's is black.
    const std::vector<std::string> argv = {"xterm",
                                           "-ti",
                                           "vt340",
                                           "-xrm",
                                           "XTerm*numColorRegisters: 256",
                                           "-bg",
                                           "white",
                                           "-fg",
                                           "black",
                                           "-geometry",
                                           "80x27",
                                           "-T",
                                           "setup-in-xterm",
                                           "-e",
                                           "env",
                                           "-u",
                                           "DISPLAY",
                                           "-u",
                                           "WAYLAND_DISPLAY",
                                           setup.string()};

    // Until the picture is there: a black area with the title's yellow in it.
    constexpr int kFrame = 2;
    std::optional<Capture> shot;
    std::vector<Pixel> before;  // the last capture: a picture counts once two captures agree,
                                // so that one caught while xterm still draws it is not judged
    int left = 0, top = 0, right = -1, bottom = -1;
    auto picture_shown = [&] {
        shot = x->capture_window("setup-in-xterm", error);
        if (!shot) return false;
        const bool settled = shot->pixels == before;
        before = shot->pixels;
        if (!settled) return false;
        left = shot->width, top = shot->height, right = -1, bottom = -1;
        bool yellow = false;
        // (Inside the frame that xterm draws around its text area.)
        for (int y = kFrame; y < shot->height - kFrame; ++y) {
            for (int xx = kFrame; xx < shot->width - kFrame; ++xx) {
                const Pixel p = shot->at(xx, y);
                yellow |= p.r == 255 && p.g == 255 && p.b == 0;
                if (p.r || p.g || p.b) continue;
                left = std::min(left, xx);
                right = std::max(right, xx);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return yellow && right - left > 200;
    };
    // The display takes clients once started (XDisplay::start waits for that): one xterm.
    bool shown = false;
    Child term = x->spawn(argv, {.dir = dir / "xterm", .output = dir / "xterm.log"});
    ASSERT_GT(term.pid(), 0);
    poll_until([&] { return !term.running() || (shown = picture_shown()); },
               std::chrono::seconds(30));
    if (!shown) {
        std::ifstream log(dir / "xterm.log");
        const std::string said{std::istreambuf_iterator<char>(log), {}};
        FAIL() << "no picture in the terminal; " << (shot ? "a window was there" : "no window")
               << "; xterm said: " << said;
    }
    // The black area is the picture, scaled; every other pixel of it shows a colour of the
    // headless picture near where it was scaled from.
    const int width = right - left + 1, height = bottom - top + 1;
    EXPECT_NEAR(width * 3, height * 4, 40) << width << "x" << height;
    int mismatches = 0, lit = 0;
    for (int y = top; y <= bottom; y += 2) {
        for (int xx = left; xx <= right; xx += 2) {
            const Pixel p = shot->at(xx, y);
            const int sx = (2 * (xx - left) + 1) * headless->width / (2 * width);
            const int sy = (2 * (y - top) + 1) * headless->height / (2 * height);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    found =
                        pixel_close(p, headless->at(std::clamp(sx + dx, 0, headless->width - 1),
                                                    std::clamp(sy + dy, 0, headless->height - 1)));
                }
            }
            if (p.r || p.g || p.b) ++lit;
            if (!found && ++mismatches <= 5) {
                ADD_FAILURE() << "pixel " << xx - left << "," << y - top << " is " << int{p.r}
                              << " " << int{p.g} << " " << int{p.b};
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(lit, 200);
}

}  // namespace
}  // namespace pc::test
