// What an install leaves that its own lines cannot say: the file a power-off cut in the middle of
// its copy, with the size it was left at, and the file and disk behind "Read data error !". The
// machine keeps them on record and the launcher says them after the run (common/run_notes.h).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "core/exit_codes.h"
#include "core/machine.h"
#include "dos/disk.h"
#include "instt/installer.h"
#include "run/run_notes.h"
#include "support/child.h"
#include "support/files.h"
#include "support/host_tools.h"
#include "support/key_feed.h"
#include "support/paths.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/unreadable_file_disk.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;

// The installer's answers (source, target, directory, Y), and a power-off at the first look
// of the front-end after the copy of `cut` has reached the target disk.
class PowerOffFeed final : public pc::test::KeyFeed {
  public:
    explicit PowerOffFeed(fs::path cut)
        : KeyFeed({pc::test::key::kEnter, pc::test::key::kEnter, pc::test::key::kEnter,
                   pc::test::typed('y')}),
          cut_(std::move(cut)) {}
    void poll(pc::Machine&) override {
        std::error_code ec;
        if (!cut_.empty() && fs::file_size(cut_, ec) > 0 && !ec) {
            throw pc::MachineStop{pc::kExitPowerOff, "powered off"};
        }
    }

  private:
    fs::path cut_;
};

struct NoteCase {
    const char* name;
    bool power_off;         // mid-copy of the music file; else it cannot be read on A:
    const char* music;      // the music file's name on the host, in UTF-8
    const char* stdout_is;  // what the installer said
    const char* note;       // the one note; @A stands for drive A's host folder
};

// A one-disk set, in a/, whose music file takes more than one of the runtime's 64 KB writes;
// an empty c/ to install into.
void write_tiny_set(const fs::path& top, const std::string& music_name = "MUSIC.DAT") {
    std::string music;
    for (int i = 0; i < 150 * 1024 + 17; ++i) music += static_cast<char>(i * 7 % 253);
    pc::test::write_file(top / "a/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    pc::test::write_file(top / "a" / music_name, music);
    fs::create_directories(top / "c");
}

class InstallNotes : public ::testing::TestWithParam<NoteCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(top_.made()); }
    pc::test::TempDir top_{"install_notes"};
};

TEST_P(InstallNotes, TheNoteNamesTheFileAndWhatBecameOfIt) {
    const NoteCase& c = GetParam();
    write_tiny_set(top_.path(), c.music);

    pc::Machine m;
    auto opened = pc::dos::open_disk(top_ / "a", false);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<pc::dos::Disk>>(opened));
    auto source = std::get<std::unique_ptr<pc::dos::Disk>>(std::move(opened));
    if (!c.power_off) {
        source = std::make_unique<pc::test::UnreadableFileDisk>(std::move(source), "MUSIC.DAT");
        ASSERT_STREQ(c.music, "MUSIC.DAT");
    }
    ASSERT_FALSE(m.dos().mount_disk('A', std::move(source)).has_value());
    ASSERT_FALSE(m.dos().mount('C', {top_ / "c"}).has_value());
    m.dos().setdisk(0);
    const fs::path target = top_ / "c/VELK" / c.music;
    PowerOffFeed keys(c.power_off ? target : fs::path());
    pc::host::RunRecord record;
    m.attach(&keys);
    m.record_to(&record);
    pc::host::RunSummary summary;
    try {
        summary.exit_code = m.run(instt::main);
    } catch (const pc::MachineStop& stop) {
        summary.exit_code = stop.code;
        summary.stop_reason = stop.reason;
    }
    m.attach(nullptr);
    m.record_to(nullptr);

    EXPECT_EQ(summary.exit_code, c.power_off ? pc::kExitPowerOff : 1);
    EXPECT_EQ(record.stdout_text(), c.stdout_is);
    std::string note = c.note;
    if (const auto at = note.find("@A"); at != std::string::npos) {
        note.replace(at, 2, (top_ / "a").string());
    }
    EXPECT_EQ(pc::host::run_notes(m, summary), std::vector<std::string>{note});
    // The runtime gathers writes in 64 KB: the power-off came after the first of them.
    if (c.power_off) {
        EXPECT_EQ(fs::file_size(target), 65536u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallNotes,
    ::testing::Values(NoteCase{"PowerOffMidCopy", true, "MUSIC.DAT", "",
                               "powered off: C:\\VELK\\MUSIC.DAT left at 65536 bytes"},
                      // The DOS path is in code page 437 (9Ah); the note, host text, in UTF-8.
                      NoteCase{"PowerOffMidCopyOfANameBeyondAscii", true, "M\xC3\x9CSIK.DAT", "",
                               "powered off: C:\\VELK\\M\xC3\x9CSIK.DAT left at 65536 bytes"},
                      NoteCase{"ReadError", false, "MUSIC.DAT",
                               "Read data error !\r\nInstall error !!\r\n",
                               "A:\\MUSIC.DAT could not be read (A:, @A): Input/output error"}),
    [](const ::testing::TestParamInfo<NoteCase>& param) { return std::string(param.param.name); });

// The built installer, headless, told to stop by SIGINT or SIGTERM in the middle of a copy: it
// powers off there as a terminal run does (exit code 130) and names the file it cut. strace
// sends the signal as the first 64 KB of MUSIC.DAT reach the target file, so the stop comes at
// the same place on every run.
TEST(HeadlessSignals, ASignalMidCopyPowersOffAndNamesTheFileCut) {
    const fs::path install = pc::test::built_program("install");
    PC_NEEDS_BUILT(fs::exists(install), install << " is not built");
    {
        pc::test::Child probe({"strace", "-qq", "-o", "/dev/null", "true"});
        const auto status = probe.wait_exit(std::chrono::seconds(30));
        PC_NEEDS_TOOL(probe.pid() > 0 && status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0,
                      "strace is needed, and leave to trace");
    }
    for (const char* signal : {"SIGINT", "SIGTERM"}) {
        SCOPED_TRACE(signal);
        pc::test::TempDir top("install_signal");
        ASSERT_TRUE(top.made());
        write_tiny_set(top.path());
        pc::test::write_file(top.path() / "keys.txt",
                             "press Enter\npress Enter\npress Enter\ntype \"y\"\n");
        const fs::path target = top.path() / "c/VELK/MUSIC.DAT";
        const fs::path said = top.path() / "said.txt";
        // The leak checker cannot work under a tracer (the sanitizer build would end in its
        // error).
        pc::test::Child run(
            {"strace", "-f", "-qq", "-o", "/dev/null", "-P", target.string(), "-e", "trace=write",
             "-e", std::string("inject=write:signal=") + signal + ":when=1", install.string(),
             "--keys", (top.path() / "keys.txt").string(), "--mount",
             "A=" + (top.path() / "a").string(), "--mount", "C=" + (top.path() / "c").string()},
            {.environment = {"ASAN_OPTIONS=detect_leaks=0"}, .output = said});
        const auto status = run.wait_exit(std::chrono::seconds(60));
        ASSERT_TRUE(status) << "the install did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 130);
        EXPECT_EQ(pc::test::read_file(said),
                  "install: interrupted\n"
                  "install: powered off: C:\\VELK\\MUSIC.DAT left at 65536 bytes\n");
        EXPECT_EQ(fs::file_size(target), 65536u);
    }
}

}  // namespace
}  // namespace install_test
