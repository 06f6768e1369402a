/*
 * Finds out from the environment whether tmux or screen is in between, and prepares pictures for
 * the terminal outside tmux. ask_tmux runs the tmux client and hands its output to
 * parse_tmux_pane; the resulting TmuxPane feeds outer_protocol, which picks a picture protocol,
 * and tmux_passthrough, which places and wraps the bytes. Neither of these two looks at the pane's
 * passthrough flag, so that test is left to their caller.
 */
#include "terminal/multiplexer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <chrono>
#include <utility>
#include <vector>

#include "terminal/protocol_choice.h"

extern char** environ;

namespace pc::host::term {

namespace {

// tmux answers at once; a server that is stuck must not hold the program up for long.
constexpr int kTmuxTimeoutMs = 500;

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The lines that tmux's status line takes above the panes.
int status_lines_above(std::string_view status, std::string_view position) {
    // A status line at the bottom adds nothing; at the top, a count such as "2" moves the panes
    // down two lines.
    if (position != "top" || status == "off") return 0;
    if (status == "on") return 1;
    return number(status).value_or(0);
}

}  // namespace

Multiplexer multiplexer_of(const char* const* envp) {
    // tmux is tested first, so it wins when both variables are set; an empty variable counts as
    // unset.
    if (!variable(envp, "TMUX").empty()) return Multiplexer::tmux;
    if (!variable(envp, "STY").empty()) return Multiplexer::screen;
    return Multiplexer::none;
}

std::optional<TmuxPane> parse_tmux_pane(std::string_view answer) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) {
        answer.remove_suffix(1);
    }
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t end = answer.find('|', start);
        // For the last field end is npos, and the huge count is cut to the rest of the answer.
        // Empty fields are kept, so eight fields need exactly seven bars.
        fields.push_back(answer.substr(start, end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (fields.size() != 8) return std::nullopt;
    const auto top = number(fields[4]);
    const auto left = number(fields[5]);
    if (!top || !left) return std::nullopt;
    TmuxPane pane;
    // A flag reads 1 or 0 in a format; "all" (tmux 3.4) lets invisible panes through too.
    pane.passthrough = fields[0] == "1" || fields[0] == "on" || fields[0] == "all";
    pane.outer_term = fields[1];
    pane.outer_features = fields[2];
    pane.outer_type = fields[3];
    pane.top = *top + status_lines_above(fields[6], fields[7]);
    pane.left = *left;
    return pane;
}

std::optional<TmuxPane> ask_tmux(const char* pane_id) {
    int out[2];
    // Close-on-exec keeps the pipe's own ends out of tmux; the copy that dup2 makes as its
    // standard output stays open.
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string format(kTmuxPaneFormat);
    std::vector<std::string> args = {"tmux", "display-message", "-p"};
    if (pane_id != nullptr && *pane_id != '\0') args.insert(args.end(), {"-t", pane_id});
    args.push_back(format);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete before this and stay
    // unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's write end is closed by now: while it stayed open, read could not report the end
    // of the output.
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string answer;
    const auto give_up =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kTmuxTimeoutMs);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        // A timeout or an interrupting signal goes back to the deadline test, and the time left is
        // worked out anew, so interruptions do not stretch the limit.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        std::array<char, 512> buffer;
        const ssize_t n = ::read(out[0], buffer.data(), buffer.size());
        if (n <= 0) {
            ended = n == 0;
            if (n < 0) break;
        } else {
            answer.append(buffer.data(), static_cast<size_t>(n));
        }
    }
    ::close(out[0]);
    // Only the end of the output sets ended. After a timeout or a read error tmux is killed first,
    // so that waitpid, which also clears the child's process entry, does not wait for a stuck
    // client.
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return parse_tmux_pane(answer);
}

std::optional<PictureProtocol> outer_protocol(const TmuxPane& pane) {
    // The terminals' own names, as their version answers begin ("kitty(0.35.0)").
    constexpr std::array<std::pair<std::string_view, PictureProtocol>, 6> kByType = {{
        {"kitty", PictureProtocol::kitty},
        {"ghostty", PictureProtocol::kitty},
        {"WezTerm", PictureProtocol::kitty},
        {"foot", PictureProtocol::sixel},
        {"mlterm", PictureProtocol::sixel},
        {"contour", PictureProtocol::sixel},
    }};
    const std::string_view term = pane.outer_term;
    if (term.find("kitty") != std::string_view::npos ||
        term.find("ghostty") != std::string_view::npos) {
        return PictureProtocol::kitty;
    }
    for (const auto& [name, protocol] : kByType) {
        if (std::string_view(pane.outer_type).starts_with(name)) return protocol;
    }
    // tmux lists the features it found, separated by commas.
    const std::string features = "," + pane.outer_features + ",";
    // The added commas let the first and last feature match too, and only as whole names.
    if (features.find(",sixel,") != std::string::npos) return PictureProtocol::sixel;
    return std::nullopt;
}

std::string tmux_passthrough(const TmuxPane& pane, int row, int column, std::string_view bytes) {
    // Cursor positions count from 1: a pane at top 1, left 40 with row 2, column 5 gives ESC [ 4 ;
    // 46 H.
    std::string inner = "\x1b[" + std::to_string(pane.top + row + 1) + ";" +
                        std::to_string(pane.left + column + 1) + "H";
    inner += bytes;
    std::string out = "\x1bPtmux;";
    out.reserve(inner.size() + inner.size() / 8 + 16);
    for (const char c : inner) {
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    out += "\x1b\\";
    return out;
}

}  // namespace pc::host::term
