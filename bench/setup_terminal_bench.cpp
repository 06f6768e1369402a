// setup in a pseudo-terminal with each picture protocol: the bytes of a changed frame, the bytes
// and CPU of an idle second on the options screen (goals: 0 bytes, under 2% of one core), and the
// time from a key to the last byte of the frame that shows it. Prints its figures.
//
// The terminal is 80 x 27 cells of 10 x 20 pixels (or as given: COLUMNS ROWS WIDTH HEIGHT).
#include <poll.h>
#include <pty.h>
#include <signal.h>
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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    if (fields.size() < 13) return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Session {
    pid_t pid = -1;
    int master = -1;
    size_t bytes = 0;
    Clock::time_point last_byte;

    // Reads for `ms`; false when the program has gone.
    bool read_for(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return true;
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[65536];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return false;
            bytes += static_cast<size_t>(n);
            last_byte = Clock::now();
        }
    }
    // Reads until nothing has come for `quiet_ms`.
    void read_until_quiet(int quiet_ms) {
        for (;;) {
            const size_t before = bytes;
            if (!read_for(quiet_ms) || bytes == before) return;
        }
    }
};

void measure(const std::string& protocol, const fs::path& dir, winsize size) {
    Session s;
    s.pid = ::forkpty(&s.master, nullptr, nullptr, &size);
    if (s.pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("COLORTERM", "truecolor", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execl(SETUP_PATH, SETUP_PATH, "--terminal-graphics", protocol.c_str(), nullptr);
        ::_exit(127);
    }
    s.read_until_quiet(1000);
    const size_t first = s.bytes;

    // Idle: three seconds on the unchanged screen.
    constexpr int kIdleMs = 3000;
    const double cpu0 = cpu_seconds(s.pid);
    const size_t idle0 = s.bytes;
    s.read_for(kIdleMs);
    const double idle_cpu = (cpu_seconds(s.pid) - cpu0) / (kIdleMs / 1000.0);
    const double idle_bytes = static_cast<double>(s.bytes - idle0) / (kIdleMs / 1000.0);

    // Right on the first row, five times, each once the screen is idle again.
    constexpr int kKeys = 5;
    double latency_ms = 0;
    size_t frame_bytes = 0;
    for (int i = 0; i < kKeys; ++i) {
        const size_t before = s.bytes;
        const auto typed = Clock::now();
        if (::write(s.master, "\x1b[C", 3) != 3) break;
        s.read_until_quiet(400);
        frame_bytes += s.bytes - before;
        latency_ms += std::chrono::duration<double, std::milli>(s.last_byte - typed).count();
    }
    std::printf(
        "%-8s first frame %8zu B | changed frame %8zu B, key to frame %6.1f ms | idle "
        "%5.0f B/s, CPU %5.2f%% of a core\n",
        protocol.c_str(), first, frame_bytes / kKeys, latency_ms / kKeys, idle_bytes,
        100 * idle_cpu);
    ::kill(s.pid, SIGTERM);
    ::waitpid(s.pid, nullptr, 0);
    ::close(s.master);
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
    const fs::path dir = fs::temp_directory_path() / "setup_terminal_bench";
    std::printf("setup in a %dx%d terminal of %dx%d pixels\n", size.ws_col, size.ws_row,
                size.ws_xpixel, size.ws_ypixel);
    for (const char* protocol : {"sixel", "kitty", "iterm2", "symbols"}) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        fs::copy_file(disk / "SETUP.15", dir / "SETUP.15");
        fs::copy_file(disk / "CONFIG.QMB", dir / "CONFIG.QMB");
        measure(protocol, dir, size);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
