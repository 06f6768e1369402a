// The terminal front-end against terminals that say or do what no sane one would: sizes of
// zero and of thousands, answers of 2^31 pixels, floods of bytes, a terminal that goes away;
// and the places people start it from: a stale DISPLAY, the C locale, TERM=dumb, keys typed
// before the first screen. The real programs run in a pseudo-terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;

constexpr int kIdleMs = 400;
// What setup may use at its peak under the sanitizers whatever the terminal says; an ordinary
// 80 x 27 terminal takes about a third of it.
constexpr long kMostKb = 300 * 1024;

// A figure of /proc/PID/status in kB (VmHWM: the most memory the process has held).
long status_kb(pid_t pid, std::string_view field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// setup started from a folder with the sample's picture file, in a terminal of its own.
class HostileTerminal : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.made());
        fs::copy_file(sample_disk("DISK1") / "SETUP.15", dir_ / "SETUP.15");
        fs::copy_file(sample_disk("DISK1") / "CONFIG.QMB", dir_ / "CONFIG.QMB");
    }

    // Runs `program` with `args` in `terminal` from the folder, with no display unless
    // `display` names one, in `locale`, after `before` (in the child).
    void start(PtySession& terminal, std::vector<std::string> args,
               const std::string& term = "xterm-256color", const std::string& locale = "C.UTF-8",
               const std::string& display = "", const std::string& program = "setup") {
        const std::string path = built_program(program).string();
        const std::string folder = dir_.path().string();
        args.insert(args.begin(), path);
        terminal.start(
            [=]() {
                if (::chdir(folder.c_str()) != 0) return 126;
                ::unsetenv("WAYLAND_DISPLAY");
                ::unsetenv("XDG_RUNTIME_DIR");
                if (display.empty()) {
                    ::unsetenv("DISPLAY");
                } else {
                    ::setenv("DISPLAY", display.c_str(), 1);
                }
                std::vector<char*> argv;
                for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
                argv.push_back(nullptr);
                ::execv(argv[0], argv.data());
                return 127;
            },
            term, locale);
    }

    // Waits for the first picture (the screen erased, then drawn) to be whole.
    static void await_picture(PtySession& terminal) {
        ASSERT_TRUE(terminal.read_until(
            [&] { return terminal.output().find("\x1b[2J") != std::string::npos; }));
        ASSERT_TRUE(terminal.read_until_quiet(kIdleMs));
    }

    // The terminal offers the kitty keyboard protocol: once setup turns it on, it polls its
    // keys, and an Enter sent then is surely seen.
    static void offer_kitty_keys(PtySession& terminal) { terminal.answer("\x1b[?u", "\x1b[?0u"); }
    static void await_polling(PtySession& terminal) {
        ASSERT_TRUE(terminal.read_until(
            [&] { return terminal.output().find("\x1b[>11u") != std::string::npos; }));
        ASSERT_TRUE(terminal.read_until_quiet(kIdleMs));
    }

    // Enter leaves setup; it ends with 0 and the terminal as it was.
    static void expect_clean_end(PtySession& terminal, std::string_view enter = "\r") {
        terminal.type(enter);
        const int status = terminal.wait_exit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(terminal.cursor_visible());
        EXPECT_NE(terminal.output().rfind("\x1b[?1049l"), std::string::npos)
            << "the alternate screen was not left";
    }

    TempDir dir_{"hostile_terminal"};
};

TEST_F(HostileTerminal, SizesOfAnyKindKeepMemoryBounded) {
    struct Case {
        const char* what;
        int rows, columns, width_px, height_px;
        const char* protocol;
        std::string pixels_answer;  // to CSI 14 t; empty: none
    };
    const std::vector<Case> cases = {
        {"the kernel's largest window", 27, 80, 65535, 65535, "sixel", ""},
        {"an answer of 2^31 - 1 pixels", 27, 80, 0, 0, "sixel", "\x1b[4;2147483647;2147483647t"},
        {"cells far taller than wide", 27, 80, 29999, 99999, "kitty", ""},
        {"zero pixels", 27, 80, 0, 0, "kitty", "\x1b[4;0;0t"},
        {"one cell", 1, 1, 0, 0, "symbols", ""},
        {"1000 x 1000 cells", 1000, 1000, 0, 0, "symbols", ""},
        {"1000 x 1000 cells in sixel", 1000, 1000, 0, 0, "sixel", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession terminal(c.rows, c.columns, c.width_px, c.height_px, std::chrono::seconds(60));
        if (!c.pixels_answer.empty()) terminal.answer("\x1b[14t", c.pixels_answer);
        offer_kitty_keys(terminal);
        start(terminal, {"--terminal-graphics", c.protocol});
        await_picture(terminal);
        await_polling(terminal);
        const long peak = status_kb(terminal.pid(), "VmHWM");
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, kMostKb) << "kB at the most";
        expect_clean_end(terminal, "\x1b[13u");
    }
}

// A terminal made huge and then small again: the picture follows, memory stays bounded.
TEST_F(HostileTerminal, ResizedHugeAndBack) {
    PtySession terminal(27, 80, 800, 540, std::chrono::seconds(60));
    offer_kitty_keys(terminal);
    start(terminal, {"--terminal-graphics", "sixel"});
    await_picture(terminal);
    await_polling(terminal);
    // Each size is answered with a new picture; the run then settles.
    for (const auto [rows, cols, width, height] :
         {std::array{1000, 1000, 65535, 65535}, std::array{27, 80, 800, 540}}) {
        const size_t before = terminal.output().size();
        terminal.resize(rows, cols, width, height);
        ASSERT_TRUE(terminal.read_until([&] { return terminal.output().size() > before; }));
        ASSERT_TRUE(terminal.read_until_quiet(kIdleMs));
    }
    EXPECT_LT(status_kb(terminal.pid(), "VmHWM"), kMostKb);
    expect_clean_end(terminal, "\x1b[13u");
}

// In the kitty keyboard mode, 4 MB of a sequence that never ends is dropped, not kept, and the
// Enter after it still leaves setup.
TEST_F(HostileTerminal, AFloodOfAnEndlessSequence) {
    PtySession terminal(27, 80, 800, 540, std::chrono::seconds(60));
    offer_kitty_keys(terminal);
    start(terminal, {"--terminal-graphics", "symbols"});
    await_polling(terminal);
    const long start_kb = status_kb(terminal.pid(), "VmHWM");
    terminal.type("\x1b[");
    const std::string digits(64 * 1024, '7');
    for (int i = 0; i < 64; ++i) terminal.type(digits);
    const long peak = status_kb(terminal.pid(), "VmHWM");
    EXPECT_LT(peak - start_kb, 2 * 1024) << "kB more for 4 MB of input";
    expect_clean_end(terminal, "\x1b[13u");
}

// The terminal goes away while the program waits for a key, and no SIGHUP comes (the program
// has a session of its own): the run ends as a hang-up ends it.
TEST_F(HostileTerminal, ATerminalThatIsGoneEndsTheRun) {
    PtySession terminal(27, 80, std::chrono::seconds(20));
    const std::string pcdemo = built_program("pcdemo").string();
    terminal.start(
        [&]() {
            // Not the terminal's session any more: its hang-up sends no signal here. (Giving
            // the terminal up sends one SIGHUP of its own.)
            ::signal(SIGHUP, SIG_IGN);
            if (::ioctl(STDIN_FILENO, TIOCNOTTY) != 0) return 126;
            ::signal(SIGHUP, SIG_DFL);
            const char* argv[] = {pcdemo.c_str(), "--display", "terminal", nullptr};
            ::execv(argv[0], const_cast<char**>(argv));
            return 127;
        },
        "xterm-256color");
    ASSERT_TRUE(terminal.read_until(
        [&] { return terminal.row_utf8(25).find("power off") != std::string::npos; }));
    terminal.hang_up();
    const int status = terminal.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << "still running, or killed: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

// A DISPLAY that no X server answers (X forwarding over SSH that broke): setup says so in one
// line and draws its picture in the terminal.
TEST_F(HostileTerminal, AStaleDisplayLeavesTheProgramToTheTerminal) {
    PtySession terminal(27, 80, 800, 540);
    offer_kitty_keys(terminal);
    start(terminal, {"--terminal-graphics", "symbols"}, "xterm-256color", "C.UTF-8",
          "127.0.0.1:97");
    await_picture(terminal);
    await_polling(terminal);
    const std::string& out = terminal.output();
    const size_t screen = out.find("\x1b[?1049h");
    ASSERT_NE(screen, std::string::npos);
    const std::string said = out.substr(0, screen);
    EXPECT_NE(said.find("no window can be opened on DISPLAY=127.0.0.1:97"), std::string::npos)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos);
    bool blocks = false;
    for (int row = 0; row < 27; ++row) {
        for (const char32_t ch : terminal.row_text(row))
            blocks |= ch >= U'\u2580' && ch <= U'\u259F';
    }
    EXPECT_TRUE(blocks) << "no picture";
    expect_clean_end(terminal, "\x1b[13u");
}

// Without UTF-8 nothing but ASCII is sent; a terminal that cannot place the cursor is refused
// as clearly as one that terminfo does not know.
TEST_F(HostileTerminal, TheLocaleAndTheTerminalTypeAreHeeded) {
    {
        PtySession terminal(27, 80, 800, 540);
        offer_kitty_keys(terminal);
        start(terminal, {"--terminal-graphics", "symbols"}, "xterm-256color", "C");
        await_picture(terminal);
        await_polling(terminal);
        expect_clean_end(terminal, "\x1b[13u");
        const std::string& out = terminal.output();
        EXPECT_TRUE(std::none_of(out.begin(), out.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 0x80;
        })) << "UTF-8 sent under LC_ALL=C";
    }
    for (const char* term : {"dumb", "nonesuch"}) {
        SCOPED_TRACE(term);
        PtySession terminal(27, 80);
        start(terminal, {"--display", "terminal"}, term, "C.UTF-8", "", "pcdemo");
        const int status = terminal.wait_exit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        const std::string& out = terminal.output();
        EXPECT_NE(out.find(std::string("the terminal type '") + term + "'"), std::string::npos)
            << out;
        EXPECT_NE(out.find("--display headless"), std::string::npos);
        EXPECT_EQ(out.find("\x1b["), std::string::npos) << "a screen was drawn";
    }
}

// An Enter typed before the program has started (its terminal still in the shell's modes,
// where Enter arrives as a line feed) reaches it: pcdemo shows its BIOS word, setup ends.
TEST_F(HostileTerminal, KeysTypedBeforeTheStartArrive) {
    auto start_after_typing = [&](PtySession& terminal, std::vector<std::string> args) {
        args.insert(args.begin(), built_program(args.front()).string());
        args.erase(args.begin() + 1);
        const std::string folder = dir_.path().string();
        terminal.start(
            [=]() {
                // The keys are there before the program runs.
                pollfd typed{STDIN_FILENO, POLLIN, 0};
                if (::poll(&typed, 1, 10'000) != 1 || ::chdir(folder.c_str()) != 0) return 126;
                ::unsetenv("DISPLAY");
                ::unsetenv("WAYLAND_DISPLAY");
                std::vector<char*> argv;
                for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
                argv.push_back(nullptr);
                ::execv(argv[0], argv.data());
                return 127;
            },
            "xterm-256color");
    };
    {
        PtySession terminal(27, 80, std::chrono::seconds(20));
        start_after_typing(terminal, {"pcdemo", "--display", "terminal"});
        terminal.type("\r");
        ASSERT_TRUE(terminal.read_until([&] {
            return terminal.row_utf8(21).find("1C0Dh") != std::string::npos;
        })) << terminal.row_utf8(21);
    }
    {
        // setup asks the terminal about itself first: the Enter waits through that too.
        PtySession terminal(27, 80, 800, 540, std::chrono::seconds(20));
        start_after_typing(terminal, {"setup"});
        terminal.type("\r");
        const int status = terminal.wait_exit();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

}  // namespace
}  // namespace pc::test
