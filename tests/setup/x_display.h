// A private X server (Xvfb) for a test, captures of its windows through xwd, and a child process
// started in a given folder: what the window front-end's end-to-end test and benchmark need.
#pragma once

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test {

inline bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process, ended with SIGTERM (then SIGKILL) if still running when dropped.
class Child {
  public:
    Child() = default;
    // Runs `argv` in `dir` with `env` added to the environment; output goes to `log`.
    Child(const std::vector<std::string>& argv, const std::filesystem::path& dir,
          const std::vector<std::string>& env, const std::filesystem::path& log) {
        pid_ = ::fork();
        if (pid_ != 0) return;
        if (!dir.empty() && ::chdir(dir.c_str()) != 0) ::_exit(126);
        for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
        if (FILE* f = std::fopen(log.c_str(), "w")) {
            ::dup2(::fileno(f), 1);
            ::dup2(::fileno(f), 2);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Child(Child&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
    Child& operator=(Child&& other) noexcept {
        std::swap(pid_, other.pid_);
        std::swap(status_, other.status_);
        return *this;
    }
    ~Child() {
        if (running()) {
            ::kill(pid_, SIGTERM);
            if (!wait_exit(std::chrono::seconds(3))) {
                ::kill(pid_, SIGKILL);
                wait_exit(std::chrono::seconds(3));
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool running() {
        if (pid_ <= 0 || status_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return !status_;
    }
    // The wait status once the process has ended within `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A picture read back from the X server: 8-bit RGB pixels, row by row.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel
    uint8_t channel(int x, int y, int c) const {
        return rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                       3 +
                   static_cast<size_t>(c)];
    }
    bool all_black() const {
        for (const uint8_t v : rgb)
            if (v != 0) return false;
        return true;
    }
};

// An XWD file: a header of 25 big-endian 32-bit fields (its own size first), the window name,
// the colour map (12 bytes an entry), then the pixels in ZPixmap format.
inline std::optional<Capture> parse_xwd(const std::string& data) {
    auto field = [&](size_t i) -> uint32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
        return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    };
    if (data.size() < 100) return std::nullopt;
    const uint32_t header_size = field(0), format = field(2), width = field(4), height = field(5),
                   byte_order = field(7), bits_per_pixel = field(11), bytes_per_line = field(12),
                   red_mask = field(14), green_mask = field(15), blue_mask = field(16),
                   colours = field(19);
    constexpr uint32_t kZPixmap = 2;
    if (format != kZPixmap || (bits_per_pixel != 32 && bits_per_pixel != 24)) return std::nullopt;
    const size_t start = size_t{header_size} + size_t{colours} * 12;
    if (data.size() < start + size_t{bytes_per_line} * height) return std::nullopt;
    auto channel = [](uint32_t value, uint32_t mask) {
        if (mask == 0) return uint8_t{0};
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        return static_cast<uint8_t>((value & mask) >> shift);
    };
    Capture c;
    c.width = static_cast<int>(width);
    c.height = static_cast<int>(height);
    c.rgb.reserve(size_t{width} * height * 3);
    const size_t bytes = bits_per_pixel / 8;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start +
                            size_t{y} * bytes_per_line + x * bytes;
            uint32_t v = 0;
            for (size_t i = 0; i < bytes; ++i) {
                const size_t from = byte_order == 0 ? bytes - 1 - i : i;  // 0: least first
                v = v << 8 | p[from];
            }
            c.rgb.push_back(channel(v, red_mask));
            c.rgb.push_back(channel(v, green_mask));
            c.rgb.push_back(channel(v, blue_mask));
        }
    }
    return c;
}

// Output of a shell command, or nothing if it failed.
inline std::optional<std::string> command_output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[65536];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// Xvfb on a display number of its own, stopped by its pid when dropped.
class Xvfb {
  public:
    // Picks a free display number from `seed` (a pid, say); waits until the server answers.
    explicit Xvfb(int seed, const std::filesystem::path& log) {
        for (int i = 0; i < 50 && number_ < 0; ++i) {
            const int n = 100 + (seed + i * 7) % 800;
            if (n == 98 || n == 99) continue;
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            number_ = n;
        }
        if (number_ < 0) return;
        server_ =
            Child({"Xvfb", name(), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, {}, log);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < until && server_.running()) {
            if (command_output("xwd -root -silent -display " + name() + " 2>/dev/null")) {
                ready_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool ready() const { return ready_; }
    std::string name() const { return std::string(":") += std::to_string(number_); }
    pid_t pid() const { return server_.pid(); }

    // The named top-level window as it shows now.
    std::optional<Capture> capture(const std::string& window) const {
        const auto data =
            command_output("xwd -silent -name " + window + " -display " + name() + " 2>/dev/null");
        return data ? parse_xwd(*data) : std::nullopt;
    }

  private:
    int number_ = -1;
    bool ready_ = false;
    Child server_;
};

}  // namespace test
