// What setup asks a terminal about itself leaves no trace where the terminal does not understand
// the question: inside tmux, which takes an APC string for the pane's title, the title is as it
// was once setup has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/child.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;

// The command's standard output, and its exit status through `status`.
std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    std::array<char, 512> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    status = ::pclose(pipe);
    return out;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

TEST(ProbeTrace, TmuxPaneTitleIsUntouched) {
    PC_NEEDS_TOOL(program_on_path("tmux"), "needs tmux (scripts/deps.sh installs it)");
    PC_NEEDS_BUILT(
        fs::exists(built_program("setup")) && fs::exists(sample_disk("DISK1") / "SETUP.15"),
        "needs setup and the sample disk set");
    TempDir dir("probe_trace");
    ASSERT_TRUE(dir.made());
    fs::copy_file(sample_disk("DISK1") / "SETUP.15", dir / "SETUP.15");
    fs::copy_file(sample_disk("DISK1") / "CONFIG.QMB", dir / "CONFIG.QMB");
    // A server of its own, with no user configuration.
    const std::string tmux = "tmux -f /dev/null -S " + quoted((dir / "tmux.sock").string());
    // setup as a user starts it (the protocol found out by asking), then a mark that it ended
    // with its exit code, and the pane kept open for its title to be read.
    const std::string pane = "cd " + quoted(dir.path().string()) +
                             " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                             built_program("setup").string() + "; echo exit=$? >result; " + tmux +
                             " wait-for -S ended; exec cat";
    int status = 0;
    run(tmux + " new-session -d -x 80 -y 27 -s probe " + quoted(pane), status);
    ASSERT_EQ(status, 0);
    const std::string title_before = run(tmux + " display-message -p '#{pane_title}'", status);
    // Enter, typed while setup starts, leaves it.
    run(tmux + " send-keys -t probe Enter", status);
    run("timeout 60 " + tmux + " wait-for ended", status);
    const bool ended = status == 0;
    const std::string title_after = run(tmux + " display-message -p '#{pane_title}'", status);
    run(tmux + " kill-server", status);
    EXPECT_EQ(title_after, title_before);
    EXPECT_EQ(title_after.find("Gi="), std::string::npos) << title_after;
    ASSERT_TRUE(ended) << "setup did not end";
    std::ifstream result_file(dir / "result");
    std::string result;
    std::getline(result_file, result);
    EXPECT_EQ(result, "exit=0");
}

}  // namespace
}  // namespace pc::test
