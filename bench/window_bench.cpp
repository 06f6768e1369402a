// What the window front-end costs with pcdemo's graphics screen on a private X server: the CPU
// it uses while the screen only counts timer ticks, and the time from a key going down in X to
// the frame that shows its cell lit. Needs Xvfb and xdotool. PC_BENCH_PCDEMO names another
// build's pcdemo to measure, to compare with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/letterbox.h"
#include "common/picture_scaler.h"
#include "pcdemo/graphics_screen.h"
#include "support/poll.h"
#include "support/x_display.h"
#include "window/surface_pixels.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using pc::test::XDisplay;
using Layout = demo::GraphicsLayout;

constexpr int kUpCode = 0x48;
constexpr auto kIdleSpan = 10s;

// CPU time (user and system) a process has used so far, from /proc/PID/stat.
std::chrono::duration<double> cpu_time(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long long user = 0, system = 0;
    fields >> user >> system;
    return std::chrono::duration<double>(static_cast<double>(user + system) /
                                         static_cast<double>(::sysconf(_SC_CLK_TCK)));
}

// As poll_until, looking again at once: a frame's time is measured to well under a millisecond.
template <typename Done>
bool spin_until(Done done, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50us);
    }
    return true;
}

// pcdemo in a window on its own X server, on its graphics screen.
class GraphicsWindow {
  public:
    static GraphicsWindow* get(std::string& error) {
        static std::unique_ptr<GraphicsWindow> instance = [&] {
            auto w = std::unique_ptr<GraphicsWindow>(new GraphicsWindow);
            return w->open(error) ? std::move(w) : nullptr;
        }();
        return instance.get();
    }
    ~GraphicsWindow() {
        if (display_) XCloseDisplay(display_);
    }

    pid_t pid() const { return pcdemo_.pid(); }
    const XDisplay& x() const { return *x_; }

    // The colour on the screen at the centre of scan code `code`'s cell.
    unsigned long cell_pixel(int code) const {
        const auto view = pc::host::letterbox_4_3(window_.width, window_.height);
        const int x = window_.x + view.x + Layout::cell_centre_x(code) * view.w / 640;
        const int y = window_.y + view.y + Layout::cell_centre_y(code) * view.h / 350;
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return pixel;
    }

    // The Up key down or up, as the keyboard would send it.
    void press_up(bool down) const {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Up), down ? True : False, 0);
        XFlush(display_);
    }

  private:
    GraphicsWindow() = default;

    bool open(std::string& error) {
        x_ = XDisplay::start(error);
        if (!x_) return false;
        const char* other = std::getenv("PC_BENCH_PCDEMO");
        pcdemo_ = x_->spawn({other ? other : PCDEMO_PATH, "--display", "window"},
                            {.environment = {std::string(pc::test::kNoSound)}});
        std::optional<pc::test::WindowGeometry> found;
        if (!pc::test::poll_until([&] { return (found = x_->find_window("pcdemo")).has_value(); },
                                  10s)) {
            error = "no pcdemo window";
            return false;
        }
        window_ = *found;
        display_ = XOpenDisplay(x_->name().c_str());
        if (!display_) {
            error = "cannot open " + x_->name();
            return false;
        }
        // The text screen shows nothing at the grid's place; the graphics screen a grey cell.
        const unsigned long before = cell_pixel(kUpCode);
        x_->run("xdotool search --name '^pcdemo$' windowfocus");
        x_->run("xdotool key g");
        if (!pc::test::poll_until([&] { return cell_pixel(kUpCode) != before; }, 10s)) {
            error = "the graphics screen did not show";
            return false;
        }
        return true;
    }

    std::optional<XDisplay> x_;
    pc::test::Child pcdemo_;  // declared after the server, so it ends first
    pc::test::WindowGeometry window_;
    Display* display_ = nullptr;
};

void BM_GraphicsIdleCpu(benchmark::State& state) {
    std::string error;
    GraphicsWindow* w = GraphicsWindow::get(error);
    if (!w) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto cpu_before = cpu_time(w->pid());
        const auto start = Clock::now();
        std::this_thread::sleep_for(kIdleSpan);
        const auto cpu = cpu_time(w->pid()) - cpu_before;
        const std::chrono::duration<double> wall = Clock::now() - start;
        state.SetIterationTime(wall.count());
        state.counters["cpu_percent"] = 100.0 * cpu.count() / wall.count();
    }
}
BENCHMARK(BM_GraphicsIdleCpu)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// From the key going down in X (through XTest, as a keyboard would) to the first frame with the
// cell lit; `median_ms`, the median of the 20 keys.
void BM_KeyDownToFrame(benchmark::State& state) {
    std::string error;
    GraphicsWindow* w = GraphicsWindow::get(error);
    if (!w) {
        state.SkipWithError(error.c_str());
        return;
    }
    const unsigned long up_colour = w->cell_pixel(kUpCode);
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = Clock::now();
        w->press_up(true);
        if (!spin_until([&] { return w->cell_pixel(kUpCode) != up_colour; }, 5s)) {
            state.SkipWithError("the key never showed");
            return;
        }
        const std::chrono::duration<double> latency = Clock::now() - start;
        state.SetIterationTime(latency.count());
        latencies.push_back(latency.count() * 1000);
        state.PauseTiming();
        w->press_up(false);
        pc::test::poll_until([&] { return w->cell_pixel(kUpCode) == up_colour; }, 5s);
        // Keys as a person types them: well apart from the last frame, whose rate is held.
        std::this_thread::sleep_for(100ms);
        state.ResumeTiming();
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) state.counters["median_ms"] = latencies[latencies.size() / 2];
}
BENCHMARK(BM_KeyDownToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One whole picture scaled into the window: the graphics screen (640 x 350) and the text screen
// (720 x 400) at the window's first size and at a full-HD one. A changing screen costs at most
// this a frame; a few changed rows cost their share of it.
void BM_ScaleWholePicture(benchmark::State& state) {
    const auto picture_w = static_cast<size_t>(state.range(0));
    const auto picture_h = static_cast<size_t>(state.range(1));
    const auto window_w = static_cast<int>(state.range(2));
    const auto window_h = static_cast<int>(state.range(3));
    pc::host::Image picture{picture_w, picture_h, {}};
    for (size_t i = 0; i < picture_w * picture_h; ++i) {
        const auto v = static_cast<uint8_t>(i * 37 % 251);
        picture.pixels.push_back(
            pc::Rgb{v, static_cast<uint8_t>(v / 2), static_cast<uint8_t>(255 - v)});
    }
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> window(
        SDL_CreateRGBSurfaceWithFormat(0, window_w, window_h, 32, SDL_PIXELFORMAT_RGB888),
        SDL_FreeSurface);
    const pc::host::ViewRect view = pc::host::letterbox_4_3(window_w, window_h);
    pc::host::PictureScaler scaler;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            scaler.paint(picture, {0, picture_h}, pc::host::surface_pixels(*window), view));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScaleWholePicture)
    ->Args({640, 350, 960, 720})
    ->Args({720, 400, 960, 720})
    ->Args({640, 350, 1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
