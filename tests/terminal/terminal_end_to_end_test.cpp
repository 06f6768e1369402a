// The terminal front-end as a user meets it: the real pcdemo program in a pseudo-terminal, its
// screen read back through a terminal emulator, keys typed into it, and the terminal put back
// after every way a run can end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/machine.h"
#include "runtime/conio.h"
#include "support/paths.h"
#include "support/pty_session.h"
#include "terminal/open_terminal.h"

namespace pc::test {
namespace {

constexpr int kRows = 27;  // room for the status line
constexpr int kColumns = 80;
constexpr std::string_view kLeaveAlternateScreen = "\x1b[?1049l";

std::string pcdemo_path() {
    return built_program("pcdemo").string();
}

bool indexed(const VTermColor& c, int index) {
    return VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx == index;
}

class PcdemoInTerminal : public testing::Test {
  protected:
    void SetUp() override {
        // The build makes pcdemo; a missing one is a broken build, not a reason to skip.
        ASSERT_TRUE(std::filesystem::exists(pcdemo_path())) << pcdemo_path();
        session.start({pcdemo_path(), "--display", "terminal"}, "xterm-256color");
        // The first frame is complete when the status line (painted after the cells) and the
        // hidden cursor (set last) have arrived.
        ASSERT_TRUE(session.read_until([&] {
            return session.row_utf8(25).find("power off") != std::string::npos &&
                   !session.cursor_visible();
        })) << session.output();
    }

    // The newest line of pcdemo's key log (row 22, from column 4).
    std::string newest_key() const { return session.row_utf8(21).substr(3, 5); }

    PtySession session{kRows, kColumns};
};

TEST_F(PcdemoInTerminal, GlyphsColoursCursorAndStatusLine) {
    // pcdemo draws glyph n at row 4 + n / 16, column 2 + 2 * (n % 16) (1-based).
    auto glyph = [&](int code) { return session.cell(3 + code / 16, 1 + 2 * (code % 16)).ch; };
    // (Glyphs 00h-02h lie under the end of pcdemo's over-long colour heading.)
    EXPECT_EQ(glyph(0x03), U'\u2665');  // heart
    EXPECT_EQ(glyph(0x0F), U'\u263C');  // sun
    EXPECT_EQ(glyph(0xC9), U'\u2554');  // double box corner
    EXPECT_EQ(glyph(0xDB), U'\u2588');  // full block
    EXPECT_EQ(glyph(0x82), U'\u00E9');

    // Colour pairs: background b, foreground f at row 4 + b, column 40 + 2 f; blink is off, so
    // backgrounds 8-15 are bright. ANSI numbers: PC blue 1 is ANSI 4, PC red 4 is ANSI 1.
    struct Case {
        int back, fore, ansi_back, ansi_fore;
    };
    for (const Case c :
         {Case{4, 1, 1, 4}, Case{9, 14, 12, 11}, Case{1, 15, 4, 15}, Case{12, 0, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << c.back << "/" << c.fore);
        const PtyCell cell = session.cell(3 + c.back, 39 + 2 * c.fore);
        EXPECT_EQ(cell.ch, static_cast<char32_t>("0123456789ABCDEF"[c.back]));
        EXPECT_TRUE(indexed(cell.back, c.ansi_back)) << int{cell.back.indexed.idx};
        EXPECT_TRUE(indexed(cell.fore, c.ansi_fore)) << int{cell.fore.indexed.idx};
        EXPECT_FALSE(cell.blink);
    }

    // pcdemo hides the cursor and leaves it where clrscr put it.
    EXPECT_FALSE(session.cursor_visible());
    EXPECT_EQ(session.cursor().row, 0);
    EXPECT_EQ(session.cursor().col, 0);

    const std::string status = session.row_utf8(25);
    EXPECT_NE(status.find("C:"), std::string::npos) << status;
    EXPECT_NE(status.find("Ctrl+] q: power off"), std::string::npos) << status;
}

TEST_F(PcdemoInTerminal, KeysArriveAsBiosWordsAndEscEnds) {
    struct Case {
        const char* bytes;
        const char* word;
    };
    const Case cases[] = {
        {"a", "1E61h"},
        {"A", "1E41h"},
        {"\x03", "2E03h"},  // Ctrl+C is a key, not a signal
        {"\r", "1C0Dh"},
        {"\x7f", "0E08h"},
        {"\x1b[A", "4800h"},      // decoded by ncurses
        {"\x1b[H", "4700h"},      // not in xterm-256color's terminfo: the fallback decoder
        {"\x1b[1;5D", "7300h"},   // Ctrl+Left
        {"\x1b[1;2Q", "5500h"},   // Shift+F2
        {"\x1b[15;5~", "6200h"},  // Ctrl+F5
        {"\x1b[17;3~", "6D00h"},  // Alt+F6
        {"\x1bx", "2D00h"},       // Alt+X
        {"\xc3\xa9", "0082h"},    // e acute: code page 437 82h, no scan code
        {"\x1d"
         "b",
         "3062h"},  // Ctrl+] then another key: the prefix is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        session.type(c.bytes);
        EXPECT_TRUE(session.read_until([&] { return newest_key() == c.word; }))
            << "newest key " << newest_key();
    }
    // Ctrl+] then Esc cancels the chord: nothing reaches the program (Esc would end it).
    auto status_has = [&](std::string_view text) {
        return session.read_until(
            [&] { return session.row_utf8(25).find(text) != std::string::npos; });
    };
    EXPECT_TRUE(status_has("| Ctrl+] q: power off")) << session.row_utf8(25);  // after "b"
    session.type("\x1d");
    EXPECT_TRUE(status_has("Esc: cancel")) << session.row_utf8(25);
    session.type("\x1b");
    EXPECT_TRUE(status_has("| Ctrl+] q: power off")) << session.row_utf8(25);
    session.type("c");
    EXPECT_TRUE(session.read_until([&] { return newest_key() == "2E63h"; })) << newest_key();

    session.type("\x1b");
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const size_t left = session.output().rfind(kLeaveAlternateScreen);
    ASSERT_NE(left, std::string::npos);
    // The closing line is printed after the alternate screen was left: it stays in scrollback.
    EXPECT_NE(session.output().find("pcdemo ended.", left), std::string::npos);
}

bool terminal_modes_restored(int master) {
    termios modes{};
    if (::tcgetattr(master, &modes) != 0) return false;
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

TEST_F(PcdemoInTerminal, PowerOffChordEndsWith130) {
    ASSERT_EQ(session.power_off(), 130);
    EXPECT_NE(session.output().rfind(kLeaveAlternateScreen), std::string::npos);
}

TEST_F(PcdemoInTerminal, NextDiskWithoutASetSaysSo) {
    session.type("\x1b[1;5S");  // Ctrl+F4 as xterm sends it
    EXPECT_TRUE(session.read_until([&] {
        return session.row_utf8(25).find("No further disk") != std::string::npos;
    })) << session.row_utf8(25);
}

// SIGINT ends the run as the power-off chord does: exit code 130, the terminal as it was.
TEST_F(PcdemoInTerminal, SigintEndsWith130AndRestoresTheTerminal) {
    const size_t before = session.output().size();
    ::kill(session.pid(), SIGINT);
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const size_t left = session.output().find(kLeaveAlternateScreen, before);
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(session.output().find("Esc ends", left), std::string::npos);
    EXPECT_TRUE(terminal_modes_restored(session.master()));
}

// On a terminal too small for the PC screen the notice says how to get out, and the way it
// names works there.
TEST_F(PcdemoInTerminal, TooSmallNoticeNamesTheWayOut) {
    session.resize(24, kColumns);  // a console fixed at 80 x 24
    ASSERT_TRUE(session.read_until([&] {
        return session.output().find("Needs 80 x 25") != std::string::npos &&
               session.output().find("Ctrl+] then q to quit") != std::string::npos;
    })) << session.output();
    session.type("\x1d");
    session.type("q");
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const size_t left = session.output().rfind(kLeaveAlternateScreen);
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(session.output().find("Esc ends", left), std::string::npos);
}

// How each way of ending leaves the terminal, read back through the emulator: a shell's lines
// were on it before. Powered off (the chord, SIGINT) the lines are there as they were and
// nothing of the program is left or scrolled away, as other full-screen programs leave it;
// a program that ends leaves its closing line below them.
TEST(TerminalFrontend, LeavesTheTerminalAsItWasExceptTheClosingLines) {
    struct Case {
        const char* how;
        const char* keys;  // or, if none, SIGINT
        int exit_code;
        const char* left;  // the closing line, if any
    };
    const Case cases[] = {
        {"power-off chord", "\x1dq", 130, nullptr},
        {"SIGINT", nullptr, 130, nullptr},
        {"the program's end", "\x1b", 0, "pcdemo ended."},
    };
    const std::string earlier = "$ ls\r\nDISK1  DISK2  harddisk\r\n$ pcdemo --display terminal\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        PtySession session(kRows, kColumns);
        session.show_earlier(earlier);
        std::vector<std::string> shown;
        for (int row = 0; row < kRows; ++row) shown.push_back(session.row_utf8(row));
        session.start({pcdemo_path(), "--display", "terminal"}, "xterm-256color");
        ASSERT_TRUE(session.read_until([&] {
            return session.row_utf8(25).find("power off") != std::string::npos;
        })) << session.output();
        if (c.keys) {
            session.type(c.keys);
        } else {
            ::kill(session.pid(), SIGINT);
        }
        const int status = session.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code);

        EXPECT_TRUE(session.scrollback().empty()) << session.scrollback().front();
        for (size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(session.row_utf8(static_cast<int>(row)), shown[row]);
        }
        // Below: the closing line, or only the launcher's one line on why the run stopped.
        std::string below;
        for (int row = 3; row < kRows; ++row) {
            const std::string line = session.row_utf8(row);
            if (line.find_first_not_of(' ') != std::string::npos) below += line + "\n";
        }
        EXPECT_EQ(below.find("Esc ends"), std::string::npos) << below;
        if (c.left) {
            EXPECT_EQ(below.find(c.left), 0u) << below;
        } else {
            EXPECT_LE(std::count(below.begin(), below.end(), '\n'), 1) << below;
            EXPECT_EQ(below.find("pcdemo: "), 0u) << below;  // "pcdemo: powered off"
        }
    }
}

// SIGTERM powers the machine off as SIGINT does (so that the files a stop cuts are named), and
// the terminal is put back.
TEST_F(PcdemoInTerminal, SigtermPowersOffAndRestoresTheTerminal) {
    const size_t before = session.output().size();
    ::kill(session.pid(), SIGTERM);
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(session.output().find(kLeaveAlternateScreen, before), std::string::npos);
    EXPECT_TRUE(terminal_modes_restored(session.master()));
}

// A program that fails: the frontend is unwound (caught) or the process aborts (uncaught).
int failing_run(bool catch_it) {
    MachineConfig config;
    config.stdout_to_console = true;
    Machine m(config);
    std::string error;
    auto frontend = host::make_terminal_frontend(m, host::TerminalOptions{"failing"}, error);
    if (!frontend) return 2;
    m.attach(frontend.get());
    auto run = [&] {
        m.run([](Machine& mm) -> int {
            conio::cputs(mm, "about to fail");
            mm.delay_ms(1);
            throw std::runtime_error("failure inside the program");
        });
    };
    // As from main: an exception that leaves a noexcept function ends in std::terminate.
    if (!catch_it) [&run]() noexcept { run(); }();
    try {
        run();
    } catch (const std::runtime_error&) {
        return 3;
    }
    return 0;
}

TEST(TerminalRestore, AfterProgramFailure) {
    for (const bool caught : {true, false}) {
        SCOPED_TRACE(caught ? "caught" : "uncaught");
        PtySession session(kRows, kColumns);
        session.start([caught] { return failing_run(caught); }, "xterm-256color");
        const int status = session.wait_exit();
        if (caught) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 3);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), SIGABRT);
        }
        EXPECT_NE(session.output().find("about to fail"), std::string::npos);
        EXPECT_NE(session.output().rfind(kLeaveAlternateScreen), std::string::npos);
        EXPECT_TRUE(terminal_modes_restored(session.master()));
    }
}

// A program that works a while (the terminal too small meanwhile), then asks for a key and
// clears its question away once it has one.
int busy_then_prompt() {
    MachineConfig config;
    config.stdout_to_console = true;
    Machine m(config);
    std::string error;
    auto frontend = host::make_terminal_frontend(m, host::TerminalOptions{"prompt"}, error);
    if (!frontend) return 2;
    m.attach(frontend.get());
    const int code = m.run([](Machine& mm) -> int {
        conio::cputs(mm, "working");
        mm.poll();
        conio::cputs(mm, " PROMPT?");
        const uint16_t key = mm.read_key();
        conio::clrscr(mm);
        conio::cputs(mm, "answered");
        return key == 0x011B ? 0 : 1;
    });
    frontend->finish(m, code);
    return code;
}

// Keys typed while the terminal is too small to show the screen reach the program only when
// it waits for them with its screen shown: an Esc typed blind must not answer a question that
// was never on the screen.
TEST(TerminalFrontend, KeysTypedWhileHiddenWaitForTheScreen) {
    PtySession session(kRows, 60);
    session.start(busy_then_prompt, "xterm-256color");
    ASSERT_TRUE(session.read_until([&] {
        return session.output().find("Needs 80 x 25") != std::string::npos;
    })) << session.output();
    session.type("\x1b");
    session.resize(kRows, kColumns);
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The question was painted before the answer cleared it away.
    const std::string& out = session.output();
    const size_t asked = out.find("PROMPT?");
    ASSERT_NE(asked, std::string::npos) << testing::PrintToString(out);
    EXPECT_LT(asked, out.find("answered"));
}

TEST(TerminalFrontend, RefusesWithoutATerminal) {
    PtySession session(kRows, kColumns);
    session.start(
        [] {
            Machine m;
            std::string error;
            // Standard input from /dev/null: not a terminal.
            if (!std::freopen("/dev/null", "r", stdin)) return 4;
            auto frontend = host::make_terminal_frontend(m, host::TerminalOptions{"x"}, error);
            std::fputs(("[" + error + "]\n").c_str(), stdout);
            std::fflush(stdout);
            return frontend ? 1 : 0;
        },
        "xterm-256color");
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(session.output().find("[the terminal display needs a terminal"), std::string::npos);
}

}  // namespace
}  // namespace pc::test
