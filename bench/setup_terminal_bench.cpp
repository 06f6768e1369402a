// setup in a pseudo-terminal with each picture protocol: the bytes of a changed frame, the bytes
// and CPU of an idle second on the options screen (goals: 0 bytes, under 2% of one core), and the
// time from a key to the last byte of the frame that shows it. Prints its figures.
//
// The terminal is 80 x 27 cells of 10 x 20 pixels (or as given: COLUMNS ROWS WIDTH HEIGHT).
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pc::test::cpu_seconds;
using pc::test::PtySession;

// Reads for `ms` of real time.
void read_for(PtySession& s, int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    s.read_until([until] { return Clock::now() >= until; });
}

void measure(const std::string& protocol, const fs::path& dir, const winsize& size) {
    PtySession s(size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel);
    s.start(
        [&] {
            if (::chdir(dir.c_str()) != 0) return 126;
            ::setenv("COLORTERM", "truecolor", 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::execl(SETUP_PATH, SETUP_PATH, "--terminal-graphics", protocol.c_str(), nullptr);
            return 127;
        },
        "xterm-256color");
    s.read_until_quiet(1000);
    const size_t first = s.output().size();

    // Idle: three seconds on the unchanged screen.
    constexpr int kIdleMs = 3000;
    const double cpu0 = cpu_seconds(s.pid());
    const size_t idle0 = s.output().size();
    read_for(s, kIdleMs);
    const double idle_cpu = (cpu_seconds(s.pid()) - cpu0) / (kIdleMs / 1000.0);
    const double idle_bytes = static_cast<double>(s.output().size() - idle0) / (kIdleMs / 1000.0);

    // Right on the first row, five times, each once the screen is idle again.
    constexpr int kKeys = 5;
    double latency_ms = 0;
    size_t frame_bytes = 0;
    for (int i = 0; i < kKeys; ++i) {
        const size_t before = s.output().size();
        const auto typed = Clock::now();
        s.type("\x1b[C");
        s.read_until_quiet(400);
        frame_bytes += s.output().size() - before;
        latency_ms += std::chrono::duration<double, std::milli>(s.last_output() - typed).count();
    }
    std::printf(
        "%-8s first frame %8zu B | changed frame %8zu B, key to frame %6.1f ms | idle "
        "%5.0f B/s, CPU %5.2f%% of a core\n",
        protocol.c_str(), first, frame_bytes / kKeys, latency_ms / kKeys, idle_bytes,
        100 * idle_cpu);
    ::kill(s.pid(), SIGTERM);
    s.wait_exit();
}

}  // namespace

int main(int argc, char** argv) {
    winsize size{27, 80, 800, 540};
    if (argc == 5) {
        size.ws_col = static_cast<unsigned short>(std::atoi(argv[1]));
        size.ws_row = static_cast<unsigned short>(std::atoi(argv[2]));
        size.ws_xpixel = static_cast<unsigned short>(std::atoi(argv[3]));
        size.ws_ypixel = static_cast<unsigned short>(std::atoi(argv[4]));
    }
    const fs::path disk = SAMPLE_DISK;
    const pc::test::TempDir top("setup_terminal_bench");
    if (!top.made()) return 1;
    std::printf("setup in a %dx%d terminal of %dx%d pixels\n", size.ws_col, size.ws_row,
                size.ws_xpixel, size.ws_ypixel);
    for (const char* protocol : {"sixel", "kitty", "iterm2", "symbols"}) {
        const fs::path dir = top.path() / protocol;
        fs::create_directories(dir);
        fs::copy_file(disk / "SETUP.15", dir / "SETUP.15");
        fs::copy_file(disk / "CONFIG.QMB", dir / "CONFIG.QMB");
        measure(protocol, dir, size);
    }
    return 0;
}
