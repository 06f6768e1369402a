// setup inside tmux, in a pseudo-terminal that plays the terminal outside tmux, read back
// through the emulator: with tmux's allow-passthrough on, the picture reaches that terminal as
// an image, put where the pane is; with it off, symbols show it, and setup says on leaving how
// to let images through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/child.h"
#include "support/files.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "terminal/picture_files.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 30, kColumns = 100;
constexpr int kWidthPx = 1000, kHeightPx = 600;  // cells of 10 x 20 pixels
// setup sends nothing while it waits on an unchanged screen; this long without output means it
// sits polling its keys.
constexpr int kIdleMs = 400;
// How the terminal outside names itself when tmux asks (XTVERSION), as kitty answers.
constexpr std::string_view kVersionQuery = "\x1b[>q";
constexpr std::string_view kKittyVersion = "\x1bP>|kitty(0.35.0)\x1b\\";

class SetupInTmux : public testing::Test {
  protected:
    void SetUp() override {
        setup_ = built_program("setup");
        const fs::path disk = sample_disk("DISK1");
        PC_NEEDS_BUILT(fs::exists(setup_) && fs::exists(disk / "SETUP.15"),
                       "needs setup and the sample disk set");
        PC_NEEDS_TOOL(program_on_path("tmux"), "needs tmux");
        ASSERT_TRUE(dir_.made());
        fs::copy_file(disk / "SETUP.15", dir_ / "SETUP.15");
        fs::copy_file(disk / "CONFIG.QMB", dir_ / "CONFIG.QMB");
    }
    void TearDown() override {
        // A server of its own, on a socket of its own: ended whatever the test left.
        const std::string kill =
            "tmux -S " + (dir_ / "tmux.sock").string() + " kill-server >/dev/null 2>&1";
        [[maybe_unused]] const int ignored = std::system(kill.c_str());
    }

    // setup in a tmux session of its own, started from the outer terminal; its standard error
    // goes to a file.
    void start(bool passthrough, const std::string& protocol) {
        write_file(dir_ / "tmux.conf",
                   std::string("set -g allow-passthrough ") + (passthrough ? "on" : "off") + "\n");
        // setup starts on an Enter typed once the terminal has told tmux its name: tmux has
        // read that answer before the Enter, so setup finds it known.
        const std::string command = "read line; cd " + dir_.path().string() +
                                    " && exec env -u DISPLAY -u WAYLAND_DISPLAY " +
                                    setup_.string() + " --terminal-graphics " + protocol +
                                    " --mount C=. 2>stderr.txt";
        outer.answer(std::string(kVersionQuery), std::string(kKittyVersion));
        // (Unset TMUX: tests run from inside tmux start a server of their own all the same.)
        outer.start({"/usr/bin/env", "-u", "TMUX", "tmux", "-S", (dir_ / "tmux.sock").string(),
                     "-f", (dir_ / "tmux.conf").string(), "new-session", command},
                    "xterm-256color");
        ASSERT_TRUE(outer.read_until(
            [&] { return outer.output().find(kVersionQuery) != std::string::npos; }));
        outer.type("\r");
    }

    // Powers setup off from the outer terminal, once it sits waiting for keys (keys typed while
    // it asks the terminal about itself are not yet its to read); tmux ends with its only pane.
    void power_off() {
        ASSERT_TRUE(outer.read_until_quiet(kIdleMs));
        outer.type("\x1d");
        outer.type("q");
        const int status = outer.wait_exit();
        EXPECT_TRUE(WIFEXITED(status)) << status << dump();
    }

    std::string dump() const {
        std::string text;
        for (int row = 0; row < kRows; ++row) text += outer.row_utf8(row) + "\n";
        return text;
    }
    std::string stderr_text() const { return read_file(dir_ / "stderr.txt"); }

    // Cells in the picture's area that are not blank: symbols drawn there.
    int drawn_cells() const {
        int drawn = 0;
        for (int row = 2; row < kRows - 3; ++row) {
            for (const char32_t ch : outer.row_text(row)) drawn += ch != U' ' ? 1 : 0;
        }
        return drawn;
    }

    fs::path setup_;
    TempDir dir_{"setup_tmux"};
    PtySession outer{kRows, kColumns, kWidthPx, kHeightPx};
};

// The pane fills the terminal above tmux's status line: the image goes to its first row.
const std::regex kAtFirstRow{"\x1b\\[1;[0-9]+H$"};

TEST_F(SetupInTmux, PassthroughOnSendsTheImageOutForTheTerminalOutside) {
    start(true, "auto");
    size_t end = 0;
    std::optional<Capture> image;
    ASSERT_TRUE(outer.read_until([&] {
        image = kitty_image(outer.output(), 0, end);
        return image.has_value();
    })) << "no kitty image reached the terminal outside tmux";
    const std::string& out = outer.output();
    const size_t at = out.find("\x1b_Ga=T");
    ASSERT_NE(at, std::string::npos);
    EXPECT_TRUE(
        std::regex_search(out.substr(at > 16 ? at - 16 : 0, at > 16 ? 16 : at), kAtFirstRow))
        << "the image was not put at the pane's first row";
    EXPECT_NEAR(image->width * 3, image->height * 4, image->width / 10 + 4)
        << image->width << "x" << image->height;
    power_off();
    EXPECT_EQ(stderr_text().find("drawn in symbols"), std::string::npos) << stderr_text();
}

TEST_F(SetupInTmux, PassthroughOnCarriesAChosenProtocol) {
    start(true, "sixel");
    ASSERT_TRUE(outer.read_until([&] { return !sixel_images(outer.output()).empty(); }))
        << "no sixel image reached the terminal outside tmux";
    const std::string& out = outer.output();
    const size_t at = out.find(sixel_images(out).front());
    EXPECT_TRUE(
        std::regex_search(out.substr(at > 16 ? at - 16 : 0, at > 16 ? 16 : at), kAtFirstRow));
    power_off();
}

// Passthrough off: no image gets out (tmux would drop it), symbols show the picture, and on
// leaving one message says how to turn passthrough on.
TEST_F(SetupInTmux, PassthroughOffDrawsSymbolsAndSaysHowToTurnItOn) {
    start(false, "auto");
    // (The picture is mostly black: only its labels are drawn in symbols.)
    ASSERT_TRUE(outer.read_until([&] { return drawn_cells() > 50; })) << dump();
    ASSERT_TRUE(outer.read_until_quiet(kIdleMs));
    EXPECT_EQ(outer.output().find("\x1b_G"), std::string::npos);
    // The terminal outside (kitty, by its name) draws sextants itself: the finer symbols are
    // used.
    int sextants = 0;
    for (int row = 0; row < kRows; ++row) {
        for (const char32_t ch : outer.row_text(row)) {
            sextants += ch >= U'\U0001FB00' && ch <= U'\U0001FB3B' ? 1 : 0;
        }
    }
    EXPECT_GT(sextants, 0);
    power_off();
    const std::string said = stderr_text();
    EXPECT_NE(said.find("tmux set -g allow-passthrough on"), std::string::npos) << said;
    // Said once.
    EXPECT_EQ(said.find("drawn in symbols"), said.rfind("drawn in symbols")) << said;
}

}  // namespace
}  // namespace pc::test
