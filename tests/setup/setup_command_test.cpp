// setup as a host command: its displays and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_command.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built setup program through a shell, once where it has nowhere to show itself and once
// from start to exit with scripted keys. The second run works on copies in a temporary folder
// mounted as drive C, then reads back the config file and the state dump that setup leaves there.
class SetupCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(setup_)) << setup_;
        ASSERT_TRUE(temp_.made());
    }

    std::string setup_ = pc::test::built_program("setup").string();
    fs::path disk_ = pc::test::sample_disk("DISK1");
    pc::test::TempDir temp_{"setup_command"};
    // Takes its value from temp_, so it must be declared after it.
    fs::path dir_ = temp_.path();
};

// Output here goes to a pipe, not a terminal: with no display either, setup has nowhere to
// show itself and says so in one line that names a way that works.
TEST_F(SetupCommandTest, WithNoDisplayAndNoTerminalSaysWhereItCouldRun) {
    struct Case {
        const char* options;
        const char* says;
    };
    const Case cases[] = {
        {"", "--display headless"},
        {"--display terminal", "needs a terminal"},
        {"--display=terminal", "needs a terminal"},
        {"--terminal-graphics sixel", "--display headless"},
    };
    for (const Case& c : cases) {
        // Both display variables are removed for the child only, so the result is the same on a
        // desktop. Input comes from /dev/null, so it is no terminal either.
        const auto r = test::run_command("env -u DISPLAY -u WAYLAND_DISPLAY " + setup_ + " " +
                                         c.options + " </dev/null");
        EXPECT_EQ(r.code, 2) << c.options;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.options << ": " << r.output;
        // The first newline must be the last character, hence exactly one line. The check above
        // has already ruled out empty output.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    }
}

TEST_F(SetupCommandTest, RunsHeadlessOnTheSampleDiskWithAKeyScript) {
    if (!fs::exists(disk_ / "SETUP.15")) GTEST_SKIP() << "the sample disk set has no SETUP.15";
    // Setup rewrites CONFIG.QMB, so it gets copies and the sample disk stays unchanged.
    fs::copy_file(disk_ / "SETUP.15", dir_ / "SETUP.15");
    fs::copy_file(disk_ / "CONFIG.QMB", dir_ / "CONFIG.QMB");
    // Each wait lets setup get back to polling, and each hold is short enough to act once. Right
    // toggles row 0, Enter confirms.
    std::ofstream(dir_ / "keys.txt")
        << "wait 300ms\nhold Right 100ms\nwait 300ms\nhold Enter 100ms\n";
    const auto r = test::run_command(setup_ + " --keys " + (dir_ / "keys.txt").string() +
                                     " --mount C=" + dir_.string() + " --dump-state " +
                                     (dir_ / "state.json").string());
    EXPECT_EQ(r.code, 0) << r.output;
    std::ifstream in(dir_ / "CONFIG.QMB", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The length is given because the first byte is zero and would end a plain C string. Level 7
    // is one of the values setup writes, so it comes back unchanged.
    EXPECT_EQ(bytes, std::string("\x00\x07\x01", 3));  // the sample's 1, 7, 1 with row 0 toggled
    std::ifstream state(dir_ / "state.json");
    const std::string json{std::istreambuf_iterator<char>(state), std::istreambuf_iterator<char>()};
    // Mode 03h is text mode, so setup left graphics before it ended.
    EXPECT_NE(json.find("\"video_mode\": \"03h\""), std::string::npos) << json;
}

// A host whose read of CONFIG.QMB fails (strace makes every read of that file fail with EIO):
// setup shows and saves the settings of no file, as it does, and on leaving the launcher says
// that the file could not be read and the settings shown were not the file's.
TEST_F(SetupCommandTest, AConfigReadErrorIsSaidOnLeaving) {
    if (!fs::exists(disk_ / "SETUP.15")) GTEST_SKIP() << "the sample disk set has no SETUP.15";
    if (test::run_command("strace -qq -o /dev/null true").code != 0) {
        GTEST_SKIP() << "no strace here, or it may not trace";
    }
    fs::copy_file(disk_ / "SETUP.15", dir_ / "SETUP.15");
    std::ofstream(dir_ / "CONFIG.QMB", std::ios::binary) << std::string("\x01\x0a\x01", 3);
    std::ofstream(dir_ / "keys.txt") << "wait 300ms\nhold Enter 100ms\n";
    // The leak checker cannot work under a tracer (the sanitizer build would end in its error).
    const auto r = test::run_command(
        "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -P " +
        (dir_ / "CONFIG.QMB").string() + " -e trace=read -e inject=read:error=EIO " + setup_ +
        " --keys " + (dir_ / "keys.txt").string() + " --mount C=" + dir_.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "setup: C:\\CONFIG.QMB could not be read (C:, " + dir_.string() +
                            "): Input/output error; the settings shown were not the file's\n");
    std::ifstream in(dir_ / "CONFIG.QMB", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, std::string("\x00\x02\x00", 3));  // Off/1/Off, as if there were no file
}

}  // namespace
