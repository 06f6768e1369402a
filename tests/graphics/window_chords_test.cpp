// The host chords in a window on a private X server, keys sent by X as a person types them:
// Ctrl+] then n inserts the next disk (the title says which disk is in), Ctrl+] then q powers the
// machine off with exit code 130.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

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

TEST(WindowChords, NextDiskThenPowerOff) {
    for (const char* tool : {"xwininfo", "xdotool"}) {
        PC_NEEDS_TOOL(program_on_path(tool), tool << " is not installed");
    }
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const TempDir dir("window_chords");
    ASSERT_TRUE(dir.made());
    for (const char* disk : {"D1", "D2", "C"}) fs::create_directory(dir / disk);
    const fs::path log = dir / "pcdemo.log";
    Child program = x->spawn({built_program("pcdemo").string(), "--display", "window", "--mount",
                              "A=" + (dir / "D1").string() + "," + (dir / "D2").string(), "--mount",
                              "C=" + (dir / "C").string()},
                             {.environment = {std::string(kNoSound)}, .output = log});
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(x->await_window("pcdemo", program, kPatience).has_value())
        << "no pcdemo window appeared: " << read_file(log);
    const auto title_shows = [&](const std::string& pattern) {
        return poll_until(
            [&] { return x->run("xdotool search --name '" + pattern + "'").has_value(); },
            kPatience);
    };
    ASSERT_TRUE(title_shows("^pcdemo - A: D1 \\(1/2\\)")) << read_file(log);
    ASSERT_TRUE(x->run("xdotool search --name '^pcdemo( - |$)' windowfocus"));

    // After the prefix the title says what the next key can do; n inserts disk 2.
    ASSERT_TRUE(x->run("xdotool key ctrl+bracketright"));
    EXPECT_TRUE(title_shows("n: next disk  q: power off"));
    ASSERT_TRUE(x->run("xdotool key n"));
    EXPECT_TRUE(title_shows("^pcdemo - A: D2 \\(2/2\\)"));

    ASSERT_TRUE(x->run("xdotool key ctrl+bracketright"));
    ASSERT_TRUE(x->run("xdotool key q"));
    const auto status = program.wait_exit(kPatience);
    ASSERT_TRUE(status.has_value()) << "pcdemo did not end after Ctrl+] q: " << read_file(log);
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 130) << read_file(log);
}

}  // namespace
}  // namespace pc::test
