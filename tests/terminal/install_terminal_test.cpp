// The installer in the terminal front-end, in a pseudo-terminal, against the same install run
// headless: the screens at the confirmation window and at the insert prompt must match the
// headless run's screen dumps of the same moments, the next disk goes in with the host chord,
// and the run ends with "Install OK !!", exit code 0 and the same installed tree.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/files.h"
#include "support/paths.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace pc::test {
namespace {

constexpr int kRows = 27;  // the PC's 25 rows and the status line
constexpr int kColumns = 80;
constexpr std::string_view kCtrlF4 = "\x1b[1;5S";  // as xterm sends it

class InstallInTerminal : public testing::Test {
  protected:
    void SetUp() override {
        // The build makes both; a missing one is a broken build, not a reason to skip.
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
        ASSERT_TRUE(std::filesystem::exists(disks_ / "DISK2" / "DISK.DSK"));
        ASSERT_TRUE(top_.made());
    }

    std::vector<std::string> command(const std::string& hard_disk) const {
        std::filesystem::create_directories(top_ / hard_disk);
        return {program_.string(), "--mount",
                "A=" + (disks_ / "DISK1").string() + "," + (disks_ / "DISK2").string(), "--mount",
                "C=" + (top_ / hard_disk).string()};
    }

    // The terminal's 25 PC rows as the headless text dump writes them.
    static std::string terminal_screen(const PtySession& s) {
        std::string text;
        for (int row = 0; row < 25; ++row) text += s.row_utf8(row) + "\n";
        return text;
    }

    std::filesystem::path program_ = built_program("install");
    std::filesystem::path disks_ = sample_disk("DISK1").parent_path();
    TempDir top_{"install_terminal"};
};

TEST_F(InstallInTerminal, ShowsWhatTheHeadlessRunShowsAndInstallsTheSameTree) {
    // The headless run, with screen dumps at the confirmation window and at the insert prompt.
    const auto confirm = top_ / "confirm.txt";
    const auto prompt = top_ / "prompt.txt";
    write_file(top_ / "keys.txt", "press Enter\npress Enter\npress Enter\nsnap " +
                                      confirm.string() + "\ntype \"y\"\nsnap " + prompt.string() +
                                      "\nswap A\npress Enter\n");
    {
        PtySession headless(kRows, kColumns);
        auto argv = command("hd_headless");
        argv.insert(argv.end(), {"--keys", (top_ / "keys.txt").string()});
        headless.start(argv, "xterm-256color");
        const int status = headless.wait_exit();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << headless.output();
    }
    const std::string confirm_screen = read_file(confirm);
    const std::string prompt_screen = read_file(prompt);
    ASSERT_NE(confirm_screen.find("Hit <Y> to begin installation"), std::string::npos);
    ASSERT_NE(prompt_screen.find("Please insert DISK 2"), std::string::npos);

    PtySession session(kRows, kColumns);
    auto argv = command("hd_terminal");
    argv.insert(argv.end(), {"--display", "terminal"});
    session.start(argv, "xterm-256color");
    auto shows = [&](const std::string& screen) {
        return session.read_until([&] { return terminal_screen(session) == screen; });
    };

    // Keys typed before the front-end has set up the terminal would meet its line discipline.
    ASSERT_TRUE(session.read_until(
        [&] { return session.row_utf8(2).find("Install Program V1.0") != std::string::npos; }));
    session.type("\r\r\r");
    EXPECT_TRUE(shows(confirm_screen)) << "terminal:\n"
                                       << terminal_screen(session) << "headless:\n"
                                       << confirm_screen;
    session.type("y");
    EXPECT_TRUE(shows(prompt_screen)) << "terminal:\n"
                                      << terminal_screen(session) << "headless:\n"
                                      << prompt_screen;

    // The host chord inserts the second disk; the status line says so, naming the folders.
    EXPECT_NE(session.row_utf8(25).find("A: DISK1 (1/2)  C: hd_te"), std::string::npos)
        << session.row_utf8(25);
    session.type(kCtrlF4);
    EXPECT_TRUE(session.read_until([&] {
        return session.row_utf8(25).find("A: DISK2 (2/2)") != std::string::npos &&
               session.row_utf8(25).find("Disk 2 of 2 is in A:") != std::string::npos;
    })) << session.row_utf8(25);
    session.type("\r");

    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(session.output().find("Install OK !!"), std::string::npos);

    const auto installed = read_tree(top_ / "hd_terminal" / "VELK");
    EXPECT_EQ(installed, read_tree(top_ / "hd_headless" / "VELK"));
    // Both disks, the second replacing what they share.
    auto expected = read_tree(disks_ / "DISK1");
    for (const auto& [rel, contents] : read_tree(disks_ / "DISK2")) expected[rel] = contents;
    EXPECT_EQ(installed, expected);
}

// With the C locale and 8 colours (TERM=xterm) frames keep their borders through the
// terminal's line-drawing set, the desktop its pattern, and a shadow still looks different from
// the desktop it darkens; the power-off chord leaves nothing of the screen behind.
TEST_F(InstallInTerminal, FramesAndShadowsWithEightColoursInTheCLocale) {
    PtySession session(kRows, kColumns);
    session.start(command("hd_plain"), "xterm", "C");
    ASSERT_TRUE(session.read_until([&] {
        return session.row_utf8(2).find("Install Program V1.0") != std::string::npos &&
               session.row_utf8(25).find("power off") != std::string::npos;
    })) << session.output();
    // The title window's frame (double lines on the PC) in the line-drawing set.
    EXPECT_EQ(session.cell(1, 2).ch, U'\u250C');
    EXPECT_EQ(session.cell(1, 3).ch, U'\u2500');
    EXPECT_EQ(session.cell(2, 2).ch, U'\u2502');
    // The desktop's pattern, and the same pattern in the title window's shadow below it.
    const PtyCell desktop = session.cell(4, 1);
    const PtyCell shadow = session.cell(4, 10);
    EXPECT_EQ(desktop.ch, U'\u2592');
    EXPECT_EQ(shadow.ch, U'\u2592');
    auto looks = [](const PtyCell& c) {
        return std::tuple(c.fore.indexed.idx, c.back.indexed.idx, c.bold, c.reverse);
    };
    EXPECT_NE(looks(desktop), looks(shadow));
    EXPECT_TRUE(session.cell(2, 4).bold);  // bright white title text

    ASSERT_EQ(session.power_off(), 130);
    const std::string& out = session.output();
    const size_t left = out.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(out.find("Install Program V1.0", left), std::string::npos) << out.substr(left);
}

}  // namespace
}  // namespace pc::test
