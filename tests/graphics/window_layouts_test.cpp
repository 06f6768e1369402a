// The installer in a window on a private X server with a German and a French keyboard layout,
// keys sent by the names of the characters they type (X finds the key of the layout that types
// each): the letters arrive as typed, whatever key of the US keyboard has that place, and the
// key labelled Y confirms.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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
    std::string directory;  // what the installer makes on drive C
    std::string typed;      // what it names when it cannot make it (code page 437)
};

TEST(WindowLayouts, LettersArriveAsTypedAndTheDirectoryIsMadeWithThem) {
    for (const char* tool : {"xwininfo", "xdotool", "setxkbmap"}) {
        PC_NEEDS_TOOL(program_on_path(tool), tool << " is not installed");
    }
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const std::vector<LayoutCase> cases = {
        {"de", "s p i e l", "SPIEL", "SPIEL"},
        {"de", "z y z y", "ZYZY", "ZYZY"},
        {"de", "s p adiaeresis l", "SP\xC3\x84L", "SP\x84L"},
        {"fr", "a q z w m", "AQZWM", "AQZWM"},
        {"fr", "v e l k 2", "VELK2", "VELK2"},
    };
    const fs::path disk = sample_disk("DISK1");
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + ": " + c.keys);
        ASSERT_TRUE(x->run(std::string("setxkbmap -layout ") + c.layout));
        ASSERT_NE(x->run("setxkbmap -query").value_or("").find(c.layout), std::string::npos);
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
        // Made, or (where the disk takes no such name) refused by the name typed.
        const bool made = poll_until(
            [&] {
                return fs::exists(dir / "C" / c.directory) ||
                       read_file(log).find("C:\\" + c.typed + " directory") != std::string::npos;
            },
            kPatience);
        EXPECT_TRUE(made) << read_file(log);
    }
}

}  // namespace
}  // namespace pc::test
