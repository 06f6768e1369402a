#include "support/x_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <utility>

#include "support/poll.h"

namespace pc::test {

namespace {

constexpr auto kServerStartTimeout = std::chrono::seconds(10);

// A descriptor closed when dropped.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// The display number the server writes to `fd` once it takes connections, or nothing if it
// has not within the timeout (or has ended).
std::optional<std::string> read_display_number(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char buffer[16];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;  // the server ended without a display
        number.append(buffer, static_cast<size_t>(n));
    }
    number.pop_back();
    return number;
}

// Whether an X client completes the connection handshake with the display.
bool client_connects(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    XCloseDisplay(display);
    return true;
}

std::optional<Capture> decode(const std::optional<std::string>& dump, std::string& error) {
    if (!dump) {
        error = "xwd failed";
        return std::nullopt;
    }
    return parse_xwd(*dump, error);
}

}  // namespace

std::optional<XDisplay> XDisplay::start(std::string& error) {
    if (!program_on_path("Xvfb")) {
        error = "Xvfb is not installed";
        return std::nullopt;
    }
    // The server picks a free display number itself and writes it down only once it takes
    // connections; without a reset after its last client, the check below cannot leave it
    // restarting just as the program under test connects.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = "no pipe for Xvfb";
        return std::nullopt;
    }
    Fd read_end{ends[0]};
    Fd write_end{ends[1]};
    Child server(
        {"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
        {.output = "/dev/null", .pass_fd = write_end.fd});
    ::close(std::exchange(write_end.fd, -1));  // end of file on the pipe if the server ends
    if (server.pid() <= 0) {
        error = "could not start Xvfb";
        return std::nullopt;
    }
    const auto number = read_display_number(read_end.fd);
    if (!number) {
        error = "Xvfb gave no display";
        return std::nullopt;
    }
    const std::string name = ":" + *number;
    if (!client_connects(name)) {
        error = "Xvfb on " + name + " turned a client away";
        return std::nullopt;
    }
    return XDisplay(std::move(server), name);
}

std::optional<std::string> XDisplay::run(const std::string& command) const {
    FILE* pipe = ::popen(("DISPLAY=" + name_ + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[65536];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

Child XDisplay::spawn(const std::vector<std::string>& argv, ChildSetup setup) const {
    setup.environment.push_back("DISPLAY=" + name_);
    return Child(argv, setup);
}

std::optional<Capture> XDisplay::capture(std::string& error) const {
    return decode(run("xwd -root -silent"), error);
}

std::optional<Capture> XDisplay::capture_window(std::string_view name, std::string& error) const {
    const auto window = find_window(name);
    if (!window) {
        error = "no window named " + std::string(name);
        return std::nullopt;
    }
    return decode(run("xwd -silent -id " + window->id), error);
}

std::optional<WindowGeometry> XDisplay::find_window(std::string_view title) const {
    const auto tree = run("xwininfo -root -tree");
    if (!tree) return std::nullopt;
    // A line of the tree: 0x200002 "title": ("res" "class")  960x720+32+24  +32+24
    const std::regex line_form(
        R"re(^\s*(0x[0-9a-f]+) "(.*)": .*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+([+-]-?\d+)([+-]-?\d+))re");
    const std::string program(title);
    size_t from = 0;
    while (from < tree->size()) {
        size_t end = tree->find('\n', from);
        if (end == std::string::npos) end = tree->size();
        const std::string line = tree->substr(from, end - from);
        from = end + 1;
        std::smatch match;
        if (!std::regex_search(line, match, line_form)) continue;
        // The title is the program's name, or that and " - " with what it runs.
        const std::string shown = match[2];
        if (shown != program && !shown.starts_with(program + " - ")) continue;
        return WindowGeometry{std::stoi(match[5]), std::stoi(match[6]), std::stoi(match[3]),
                              std::stoi(match[4]), match[1]};
    }
    return std::nullopt;
}

std::optional<WindowGeometry> XDisplay::await_window(std::string_view title, Child& program,
                                                     std::chrono::milliseconds patience) const {
    std::optional<WindowGeometry> window;
    poll_until(
        [&] {
            window = find_window(title);
            return window || !program.running();
        },
        patience);
    return window;
}

}  // namespace pc::test
