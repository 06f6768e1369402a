// The programs in a window on a private X server with a German and a French keyboard layout,
// keys sent by the names of the characters they type (X finds the key of the layout that types
// each): the installer's letters arrive as typed, whatever key of the US keyboard has that
// place, and the key labelled Y confirms; Ctrl goes with the layout's letter; setup, which reads
// the keys' places, saves what a headless run saves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/poll.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 20s;

struct LayoutCase {
    const char* layout;
    const char* keys;       // X key names, as xdotool takes them
    std::string directory;  // what the installer makes on drive C, in UTF-8 on the host
};

bool tools_found() {
    for (const char* tool : {"xwininfo", "xdotool", "setxkbmap"}) {
        if (!program_on_path(tool)) return false;
    }
    return true;
}

void use_layout(const XDisplay& x, const char* layout) {
    ASSERT_TRUE(x.run(std::string("setxkbmap -layout ") + layout));
    ASSERT_NE(x.run("setxkbmap -query").value_or("").find(layout), std::string::npos);
}

TEST(WindowLayouts, LettersArriveAsTypedAndTheDirectoryIsMadeWithThem) {
    PC_NEEDS_TOOL(tools_found(), "xwininfo, xdotool and setxkbmap are needed");
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const std::vector<LayoutCase> cases = {
        {"de", "s p i e l", "SPIEL"},
        {"de", "z y z y", "ZYZY"},
        {"de", "s p adiaeresis l", "SP\xC3\x84L"},
        {"fr", "a q z w m", "AQZWM"},
        {"fr", "v e l k 2", "VELK2"},
    };
    const fs::path disk = sample_disk("DISK1");
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ": " + c.keys);
        use_layout(*x, c.layout);
        const TempDir dir("window_layouts");
        ASSERT_TRUE(dir.made());
        fs::create_directory(dir / "C");
        const fs::path log = dir / "install.log";
        Child program =
            x->spawn({built_program("install").string(), "--display", "window", "--mount",
                      "A=" + disk.string(), "--mount", "C=" + (dir / "C").string()},
                     {.environment = {std::string(kNoSound)}, .output = log});
        ASSERT_GT(program.pid(), 0);
        ASSERT_TRUE(x->await_window("install", program, kPatience).has_value()) << read_file(log);
        ASSERT_TRUE(x->run("xdotool search --name '^install( - |$)' windowfocus --sync"));
        ASSERT_TRUE(
            x->run(std::string("xdotool key --delay 40 Return Return ") + c.keys + " Return y"));
        // Made with the letters typed: C:\\SPÄL is the host folder SPÄL.
        const bool made =
            poll_until([&] { return fs::exists(dir / "C" / c.directory / "DISK.DSK"); }, kPatience);
        EXPECT_TRUE(made) << read_file(log);
    }
}

// pcdemo shows the BIOS word of each key: Ctrl with the key labelled Z (at the US Y) gives Ctrl+Z,
// 1Ah, with the scan code of the key's place, 15h; with the one labelled Y, Ctrl+Y.
TEST(WindowLayouts, CtrlGoesWithTheLayoutsLetter) {
    PC_NEEDS_TOOL(tools_found(), "xwininfo, xdotool and setxkbmap are needed");
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const TempDir dir("window_ctrl");
    ASSERT_TRUE(dir.made());
    use_layout(*x, "de");
    const fs::path screen = dir / "screen.txt";
    // (The X libraries' leaks at SDL's quit have no module left to name: see pcdemo's tests.)
    Child program = x->spawn(
        {built_program("pcdemo").string(), "--display", "window", "--dump-screen", screen.string()},
        {.environment = {std::string(kNoSound), "LSAN_OPTIONS=detect_leaks=0"},
         .output = dir / "pcdemo.log"});
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(x->await_window("pcdemo", program, kPatience).has_value());
    ASSERT_TRUE(x->run("xdotool search --name '^pcdemo( - |$)' windowfocus --sync"));
    ASSERT_TRUE(x->run("xdotool key --delay 40 ctrl+z ctrl+y"));
    // Powered off by the host's chord on the US layout (the German one has no ']' of its own
    // key), so that the screen stays as pcdemo left it.
    use_layout(*x, "us");
    ASSERT_TRUE(x->run("xdotool key --delay 40 ctrl+bracketright q"));
    ASSERT_TRUE(program.wait_exit(kPatience).has_value());
    const std::string shown = read_file(screen);
    EXPECT_NE(shown.find("151Ah  scan 15h  ascii 1Ah"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2C19h  scan 2Ch  ascii 19h"), std::string::npos) << shown;
}

// setup reads the keys' places with a handler of its own: arrows and Space under a German or
// French layout save the CONFIG.QMB that the same keys save headless. Each key is held until
// the picture shows it acted (setup acts on a held key at each of its looks), then let go.
TEST(WindowLayouts, SetupsArrowsAndSpaceSaveWhatAHeadlessRunSaves) {
    PC_NEEDS_TOOL(tools_found() && program_on_path("xwd"), "xwd, xdotool and setxkbmap are needed");
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const fs::path disk = sample_disk("DISK1");
    const std::vector<std::string> keys = {"Right", "Down", "Right", "Right", "Down", "Left", "Up"};
    const TempDir dir("window_layouts_setup");
    ASSERT_TRUE(dir.made());
    const auto fresh = [&](const std::string& name) {
        const fs::path folder = dir / name;
        fs::create_directory(folder);
        fs::copy_file(disk / "SETUP.15", folder / "SETUP.15");
        fs::copy_file(disk / "CONFIG.QMB", folder / "CONFIG.QMB");
        return folder;
    };
    const fs::path headless = fresh("headless");
    {
        std::ofstream script(dir / "keys.txt");
        script << "wait 300ms\n";
        for (const std::string& key : keys) script << "hold " << key << " 100ms\nwait 300ms\n";
        script << "hold Space 100ms\n";
    }
    const std::string command = "cd '" + headless.string() + "' && '" +
                                built_program("setup").string() + "' --keys ../keys.txt >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Each key acted once: the sample's 1, 7, 1 (row 1 on its third choice) with row 0
    // switched, row 1 moved on by two and row 2 switched.
    ASSERT_EQ(read_file(disk / "CONFIG.QMB"), std::string("\x01\x07\x01", 3));
    const std::string saved = read_file(headless / "CONFIG.QMB");
    ASSERT_EQ(saved, std::string("\x00\x02\x00", 3));

    for (const char* layout : {"de", "fr"}) {
        SCOPED_TRACE(layout);
        use_layout(*x, layout);
        const fs::path folder = fresh(layout);
        Child program = x->spawn({built_program("setup").string(), "--display", "window"},
                                 {.environment = {std::string(kNoSound)},
                                  .dir = folder,
                                  .output = folder / "setup.log"});
        ASSERT_GT(program.pid(), 0);
        const auto window = x->await_window("setup", program, kPatience);
        ASSERT_TRUE(window.has_value()) << read_file(folder / "setup.log");
        ASSERT_TRUE(poll_until(
            [&] {
                const auto shot = x->capture_window("setup", error);
                return shot && !shot->all_black();
            },
            kPatience))
            << read_file(folder / "setup.log");
        // A small window, whose pictures are quick to read: a key is let go within a few
        // milliseconds of its effect, long before setup's next look (at least 110 ms later).
        ASSERT_TRUE(x->run("xdotool windowsize " + window->id + " 320 240 windowfocus --sync " +
                           window->id));
        const std::string shot = "xwd -silent -id " + window->id + " | md5sum";
        for (const std::string& key : keys) {
            // The picture still for 100 ms, then the key held until it changes; in one shell, run
            // with the display set for its first command alone (an export then keeps it).
            const std::string held_until_acted =
                "export DISPLAY; b=; c=$(" + shot +
                "); while [ \"$b\" != \"$c\" ]; do b=$c; sleep 0.1; c=$(" + shot +
                "); done; xdotool keydown " + key + "; i=0; while [ \"$(" + shot +
                ")\" = \"$b\" ] && [ $i -lt 5000 ]; do i=$((i+1)); done; xdotool keyup " + key +
                "; [ $i -lt 5000 ]";
            ASSERT_TRUE(x->run(held_until_acted)) << key << ": " << read_file(folder / "setup.log");
        }
        ASSERT_TRUE(x->run("xdotool keydown space"));
        const bool ended = program.wait_exit(kPatience).has_value();
        ASSERT_TRUE(x->run("xdotool keyup space"));
        ASSERT_TRUE(ended) << read_file(folder / "setup.log");
        EXPECT_EQ(read_file(folder / "CONFIG.QMB"), saved);
    }
}

}  // namespace
}  // namespace pc::test
