// What setup costs in the window front-end on a private X server: the CPU it uses while it waits
// on its options screen (goal: under 2% of one core), and the time from a key going down to the
// first picture that shows its effect (goal: within one tick wait, 165 ms, plus one frame).
// Needs Xvfb and xwd; the key latency also needs xdotool. Prints its figures.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/poll.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pc::test::cpu_seconds;
using pc::test::program_on_path;

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main() {
    if (!program_on_path("Xvfb") || !program_on_path("xwd")) {
        std::puts("skipped: Xvfb and xwd are needed");
        return 0;
    }
    const pc::test::TempDir temp("setup_window_bench");
    if (!temp.made()) return 1;
    const fs::path dir = temp.path();
    fs::copy_file(fs::path(SAMPLE_DISK) / "SETUP.15", dir / "SETUP.15",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(SAMPLE_DISK) / "CONFIG.QMB", dir / "CONFIG.QMB",
                  fs::copy_options::overwrite_existing);
    int result = 0;
    {
        std::string error;
        const auto x = pc::test::XDisplay::start(error);
        if (!x) {
            std::puts("Xvfb did not start");
            return 1;
        }
        const char* other = std::getenv("PC_BENCH_SETUP");  // another build's, to compare with
        pc::test::Child program = x->spawn({other ? other : SETUP_PATH, "--display", "window"},
                                           {.dir = dir, .output = dir / "setup.log"});
        const auto start = Clock::now();
        bool shown = false;
        pc::test::poll_until(
            [&] {
                if (!program.running()) return true;
                const auto shot = x->capture_window("setup", error);
                shown = shot && !shot->all_black();
                return shown;
            },
            std::chrono::seconds(20));
        if (!shown) {
            std::puts("no picture in the window");
            return 1;
        }
        std::printf("first picture after %.0f ms\n", ms_between(start, Clock::now()));

        // Idle: nothing is pressed for 10 seconds.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double cpu_before = cpu_seconds(program.pid());
        const auto idle_start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double cpu = cpu_seconds(program.pid()) - cpu_before;
        const double wall = ms_between(idle_start, Clock::now()) / 1000;
        const double percent = 100 * cpu / wall;
        std::printf("idle CPU: %.3f s in %.1f s = %.2f%% of one core (goal: under 2%%)\n", cpu,
                    wall, percent);
        if (percent >= 2) result = 1;

        if (!program_on_path("xdotool")) {
            std::puts("key latency skipped: xdotool is needed");
        } else {
            x->run("xdotool search --name '^setup$' windowfocus --sync");
            // Down, one row at a time; each press held until the picture changes.
            // The effect showed between the start of the last unchanged capture and the end of
            // the first changed one; the key went down while xdotool ran. Both bounds are kept.
            std::vector<double> latencies, lower_bounds;
            for (int i = 0; i < 10; ++i) {
                const std::string before = x->run("xwd -silent -name setup").value_or("");
                const auto pressed = Clock::now();
                x->run("xdotool keydown Down");
                const auto sent = Clock::now();
                std::optional<double> seen;
                auto last_unchanged = sent;
                while (!seen && ms_between(pressed, Clock::now()) < 2000) {
                    const auto capture_start = Clock::now();
                    const auto shot = x->run("xwd -silent -name setup");
                    if (shot && *shot != before) {
                        seen = ms_between(pressed, Clock::now());
                        lower_bounds.push_back(std::max(0.0, ms_between(sent, last_unchanged)));
                    } else {
                        last_unchanged = capture_start;
                    }
                }
                x->run("xdotool keyup Down");
                if (!seen) {
                    std::puts("a key press changed nothing on the screen");
                    result = 1;
                    break;
                }
                latencies.push_back(*seen);
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
            if (!latencies.empty()) {
                std::sort(latencies.begin(), latencies.end());
                std::sort(lower_bounds.begin(), lower_bounds.end());
                std::printf(
                    "key to picture, %zu presses: at most median %.0f ms, worst %.0f ms (xdotool "
                    "start to the end of the first changed capture); at least median %.0f ms "
                    "(goal: within 165 ms + one 16 ms frame)\n",
                    latencies.size(), latencies[latencies.size() / 2], latencies.back(),
                    lower_bounds[lower_bounds.size() / 2]);
                if (latencies[latencies.size() / 2] > 181) result = 1;
            }
        }
    }
    return result;
}
