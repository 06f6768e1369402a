#include "support/x_display.h"

#include <stdio.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "support/poll.h"

namespace pc::test {

namespace {

constexpr int kFirstDisplay = 90, kLastDisplay = 160;
constexpr auto kServerStartTimeout = std::chrono::seconds(10);

bool socket_answers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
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
    for (int n = kFirstDisplay; n <= kLastDisplay; ++n) {
        const std::string number = std::to_string(n);
        if (std::filesystem::exists("/tmp/.X" + number + "-lock")) continue;
        Child server({"Xvfb", ":" + number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                     {.output = "/dev/null"});
        if (server.pid() <= 0) break;
        const bool up = poll_until(
            [&] { return !server.running() || socket_answers("/tmp/.X11-unix/X" + number); },
            kServerStartTimeout);
        if (!server.running()) continue;  // lost the display number to someone else
        if (up) return XDisplay(std::move(server), ":" + number);
        break;
    }
    error = "could not start Xvfb on a free display";
    return std::nullopt;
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

}  // namespace pc::test
