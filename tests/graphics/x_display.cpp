/*
 * Starts a private Xvfb server, points child programs at it through DISPLAY and reads back what it
 * shows. XDisplay::start looks for a free display number and returns once the server's socket
 * takes connections; the object then owns the server process until its destructor stops it. Screen
 * captures and window searches both go through run, which returns a tool's output for parsing
 * here. Servers and test programs share one spawning helper, and the timed waits share one polling
 * loop.
 */
#include "graphics/x_display.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

extern char** environ;

namespace pc::test {

namespace {

constexpr int kFirstDisplay = 90, kLastDisplay = 160;
constexpr auto kServerStartTimeout = std::chrono::seconds(10);
constexpr auto kPollPause = std::chrono::milliseconds(10);

// The fields of the dump's header, in file order; all are 32-bit big-endian.
enum XwdField : size_t {
    // Each value is an index, and field f starts at byte f * 4: kRedMask is 14, so it is read from
    // byte 56. Adding or moving a name shifts those after it.
    kHeaderSize,
    kFileVersion,
    kPixmapFormat,
    kPixmapDepth,
    kPixmapWidth,
    kPixmapHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitmapBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColourCount,
    // The header has five more fields after kColourCount; counting them makes the length check
    // cover all 100 bytes.
    kFieldCount = 25,
};
constexpr uint32_t kXwdVersion = 7, kZPixmap = 2;
constexpr size_t kXwdColourSize = 12;  // pixel, red, green, blue, flags, pad

// The caller makes sure that four bytes exist at `at`. Without the cast a byte such as 0xFF could
// be sign-extended and overwrite the higher bits.
uint32_t big_endian32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// Moves the masked bits to the bottom and stretches them to 0..255. With mask 0xF800 the value
// 0x8000 becomes 16, then 16 * 255 / 31 = 131. An empty mask returns early because it would mean
// shifting by 32 and dividing by zero.
uint8_t channel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const auto shift = std::countr_zero(mask);
    const uint32_t top = mask >> shift;
    return static_cast<uint8_t>(((value & mask) >> shift) * 255 / top);
}

// Tries a real connection, since a socket file can exist with no server listening behind it.
bool socket_answers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

pid_t spawn_with(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env,
                 bool quiet) {
    // The extra settings replace inherited ones of the same name: DISPLAY=:90 drops an inherited
    // DISPLAY=:0, so the child never sees both.
    std::vector<std::string> env_strings(extra_env);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool replaced = std::any_of(extra_env.begin(), extra_env.end(), [&](auto& x) {
            return entry.substr(0, entry.find('=')) == x.substr(0, x.find('='));
        });
        if (!replaced) env_strings.emplace_back(entry);
    }
    // These arrays point into the strings, so env_strings and argv_copy must not change from here
    // until the spawn.
    std::vector<char*> envp, args;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_copy(argv);
    for (auto& s : argv_copy) args.push_back(s.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // posix_spawnp returns the error number itself; callers see -1 for any failure.
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::optional<Capture> parse_xwd(std::string_view bytes, std::string& error) {
    if (bytes.size() < kFieldCount * 4) {
        error = "xwd: short header";
        return std::nullopt;
    }
    const auto field = [&](XwdField f) { return big_endian32(bytes, f * 4); };
    if (field(kFileVersion) != kXwdVersion || field(kPixmapFormat) != kZPixmap) {
        error = "xwd: not a version 7 ZPixmap dump";
        return std::nullopt;
    }
    const uint32_t bits = field(kBitsPerPixel);
    if (bits != 24 && bits != 32) {
        error = "xwd: " + std::to_string(bits) + " bits a pixel is not true colour";
        return std::nullopt;
    }
    Capture c;
    c.width = static_cast<int>(field(kPixmapWidth));
    c.height = static_cast<int>(field(kPixmapHeight));
    const size_t line = field(kBytesPerLine);
    // The header size in the file includes the window name, and the colour map comes next. A
    // 7-byte name and 256 colours put the pixels at 107 + 256 * 12 = 3179.
    const size_t start = field(kHeaderSize) + size_t{field(kColourCount)} * kXwdColourSize;
    if (start + line * static_cast<size_t>(c.height) > bytes.size()) {
        error = "xwd: pixels cut short";
        return std::nullopt;
    }
    const bool msb_first = field(kByteOrder) == 1;
    const uint32_t red = field(kRedMask), green = field(kGreenMask), blue = field(kBlueMask);
    const size_t pixel_bytes = bits / 8;
    c.pixels.reserve(static_cast<size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y) {
        // Rows are stepped by the dump's own line length, which can include padding after the last
        // pixel.
        const size_t row = start + static_cast<size_t>(y) * line;
        for (int x = 0; x < c.width; ++x) {
            uint32_t value = 0;
            for (size_t i = 0; i < pixel_bytes; ++i) {
                const auto byte =
                    static_cast<uint8_t>(bytes[row + static_cast<size_t>(x) * pixel_bytes + i]);
                // Both orders build the same number: 00 11 22 33 with the high byte first, or 33
                // 22 11 00 with the low byte first, gives 0x00112233.
                value = msb_first ? value << 8 | byte : value | uint32_t{byte} << (8 * i);
            }
            c.pixels.push_back({channel(value, red), channel(value, green), channel(value, blue)});
        }
    }
    return c;
}

std::unique_ptr<XDisplay> XDisplay::start(std::string& error) {
    if (!program_on_path("Xvfb")) {
        error = "Xvfb is not installed";
        return nullptr;
    }
    for (int n = kFirstDisplay; n <= kLastDisplay; ++n) {
        const std::string number = std::to_string(n);
        if (std::filesystem::exists("/tmp/.X" + number + "-lock")) continue;
        const pid_t pid = spawn_with(
            {"Xvfb", ":" + number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, true);
        if (pid < 0) break;
        // From here the object owns the process, so leaving this round in any way stops a server
        // that still runs.
        std::unique_ptr<XDisplay> display(new XDisplay(pid, ":" + number));
        bool exited = false;
        const bool up = poll_until(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    exited = true;  // lost the display number to someone else: try the next
                    // The child is already reaped and its id may be reused, so the destructor must
                    // not signal it.
                    display->pid_ = -1;
                    return true;
                }
                return socket_answers("/tmp/.X11-unix/X" + number);
            },
            kServerStartTimeout);
        if (up && !exited) return display;
        // The server runs but did not answer in time; trying on could cost ten seconds for each
        // number left.
        if (!exited) break;
    }
    error = "could not start Xvfb on a free display";
    return nullptr;
}

XDisplay::~XDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waiting also reaps the child. SIGTERM lets the server remove its lock and socket, and
    // SIGKILL follows only after five seconds.
    if (!wait_child(pid_, std::chrono::seconds(5))) {
        ::kill(pid_, SIGKILL);
        wait_child(pid_, std::chrono::seconds(5));
    }
}

std::optional<std::string> XDisplay::run(const std::string& command) const {
    // The assignment applies to the first simple command in the string, not to later ones in a
    // pipeline.
    FILE* pipe = ::popen(("DISPLAY=" + name_ + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[65536];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

// The caller must wait for the returned process; the destructor stops only the server.
pid_t XDisplay::spawn(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment) const {
    std::vector<std::string> settings = {"DISPLAY=" + name_, "SDL_AUDIODRIVER=dummy"};
    settings.insert(settings.end(), environment.begin(), environment.end());
    return spawn_with(argv, settings, false);
}

std::optional<Capture> XDisplay::capture(std::string& error) const {
    // The dump is binary, and run keeps its zero bytes because it appends by length.
    const auto dump = run("xwd -root -silent");
    if (!dump) {
        error = "xwd failed";
        return std::nullopt;
    }
    return parse_xwd(*dump, error);
}

std::optional<WindowGeometry> XDisplay::find_window(std::string_view title) const {
    const auto tree = run("xwininfo -root -tree");
    if (!tree) return std::nullopt;
    // A line of the tree: 0x200002 "title": ("res" "class")  960x720+32+24  +32+24
    const std::regex geometry(R"((\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+([+-]-?\d+)([+-]-?\d+))");
    // The quotes and colon make the end of the title count: "pcdemo" does not match a window
    // called "pcdemo - A: D1".
    const std::string quoted = "\"" + std::string(title) + "\":";
    size_t from = 0;
    while (from < tree->size()) {
        size_t end = tree->find('\n', from);
        if (end == std::string::npos) end = tree->size();
        const std::string line = tree->substr(from, end - from);
        from = end + 1;
        std::smatch match;
        if (line.find(quoted) == std::string::npos || !std::regex_search(line, match, geometry)) {
            continue;
        }
        // The last pair of offsets is the place on the root window; the pair joined to the size is
        // relative to the parent. The sample line above gives x 32, y 24, width 960, height 720.
        return WindowGeometry{std::stoi(match[3]), std::stoi(match[4]), std::stoi(match[1]),
                              std::stoi(match[2])};
    }
    return std::nullopt;
}

bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The test comes before the deadline check, so even a zero timeout gets one try.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollPause);
    }
}

std::optional<int> wait_child(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<int> result;
    poll_until(
        [&] {
            int status = 0;
            // A successful waitpid reaps the child, so its status can be collected only once. An
            // error, such as a pid that is not a child, counts as not ended and runs to the
            // timeout.
            if (::waitpid(pid, &status, WNOHANG) != pid) return false;
            result = status;
            return true;
        },
        timeout);
    return result;
}

bool program_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // Without a colon this takes all that is left. An empty entry between colons makes the
        // name relative, which means the current directory, as in a shell.
        const auto dir = rest.substr(0, colon);
        if (::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

}  // namespace pc::test
