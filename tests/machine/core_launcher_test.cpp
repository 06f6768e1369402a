// The launcher's contract: options, mounts, exit codes, dumps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dos/dos.h"
#include "launcher/launcher.h"
#include "runtime/conio.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using pc::host::launch;

// Runs the launcher inside the test process against a temporary folder, whose subfolder "c" serves
// as drive C. A test passes its program as a callback and then examines the exit code, the
// captured error text and the files left in the folder.
class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(temp_.made());
        fs::create_directories(dir_ / "c");
    }

    // Puts a program name in front of the arguments and returns launch's code. The name goes in
    // before the pointers are taken, because argv points into the strings of args and a later
    // insertion could move them. Each call replaces stderr_.
    int run(std::vector<std::string> args, const pc::Program& program) {
        args.insert(args.begin(), "prog");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        const int code = launch(static_cast<int>(argv.size()), argv.data(),
                                {"prog", "a test program", program, pc::host::Display::terminal});
        stderr_ = ::testing::internal::GetCapturedStderr();
        return code;
    }

    // A file that cannot be opened gives an empty string, so a dump that was not written fails the
    // caller's check of its contents.
    std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    pc::test::TempDir temp_{"pc_launch"};
    // Must stay below temp_: members are initialised in the order of declaration, and this one
    // takes its value from temp_.
    fs::path dir_ = temp_.path();
    std::string stderr_;
};

// "@DIR" in an argument stands for the temporary folder, which is not known when the table of
// cases is built; the test puts the path in.
struct BadArgs {
    std::vector<std::string> args;
    const char* mentions;
};

class LauncherBadUsage : public LauncherTest, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(LauncherBadUsage, OneClearLineAndCode2AndNothingLeftBehind) {
    auto args = GetParam().args;
    for (auto& a : args) {
        // Only the first "@DIR" of an argument is replaced, so a row may use it once in each
        // argument.
        const auto at = a.find("@DIR");
        if (at != std::string::npos) a.replace(at, 4, dir_.string());
    }
    bool ran = false;
    // The program would return 0, so a code of 2 can only come from the launcher, and the flag
    // shows that the refusal came before the program started.
    const int code = run(args, [&](pc::Machine&) {
        ran = true;
        return 0;
    });
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(ran);
    // Exactly one newline means one complete line: a usage text after the message would fail here.
    EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << stderr_;
    EXPECT_NE(stderr_.find(GetParam().mentions), std::string::npos) << stderr_;
    // Matters for the rows that ask for a dump next to another bad option: not even an empty dump
    // file may appear.
    EXPECT_FALSE(fs::exists(dir_ / "screen.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "state.json"));
}

// /proc/self/mem opens normally but gives an input/output error when read from its start.
// /dev/zero has no end, so the launcher must reject it without waiting for the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherBadUsage,
    ::testing::Values(
        BadArgs{{"--mount", "C=@DIR/missing", "--dump-screen", "@DIR/screen.txt"}, "missing"},
        BadArgs{{"--mount", "1=@DIR/c", "--dump-state", "@DIR/state.json"}, "A-Z"},
        BadArgs{{"--mount", "CD=@DIR/c"}, "A-Z"}, BadArgs{{"--mount", "@DIR/c"}, "X=PATH"},
        BadArgs{{"--display", "hologram"}, "hologram"},
        BadArgs{{"--no-such-option"}, "no-such-option"}, BadArgs{{"--memory", "9999"}, "9999"},
        BadArgs{{"--mount", "C=@DIR/c", "--drive", "Q"}, "not mounted"},
        BadArgs{{"--keys", "@DIR/none.keys"}, "none.keys"},
        BadArgs{{"--keys", "@DIR/c"}, "directory"},
        // A script that opens but cannot be read is an error, not an empty script.
        BadArgs{{"--mount", "C=@DIR/c", "--keys", "/proc/self/mem"}, "Input/output error"},
        BadArgs{{"--mount", "C=@DIR/c", "--keys", "/dev/zero"}, "not a key script"},
        // Dumps that cannot be made are refused before the run, not after it.
        BadArgs{{"--mount", "C=@DIR/c", "--dump-screen", "@DIR/screen.jpg"}, "'.jpg'"},
        BadArgs{{"--mount", "C=@DIR/c", "--dump-screen", "@DIR/none/screen.txt"}, "no folder"},
        BadArgs{{"--mount", "C=@DIR/c", "--dump-state", "@DIR/none/state.json"}, "no folder"}));

// Text from outside is shown escaped: a path or a script line cannot clear the screen or
// retitle the terminal through a message.
TEST_F(LauncherTest, ControlBytesInMessagesAreShownEscaped) {
    std::ofstream(dir_ / "bad.keys") << "press \x1b[2J\n";
    struct Case {
        std::vector<std::string> args;
        const char* shown;
    };
    // Outside text reaches a message by three routes: a mount path, a line of the script and the
    // script's own path. The last holds bytes above 0x7F, of which 0x9B can act as a one-byte form
    // of ESC [ on a terminal.
    const Case cases[] = {
        {{"--mount", "C=" + (dir_ / "c\x1b]0;title\x07").string()}, "c\\x1b]0;title\\x07"},
        {{"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "bad.keys").string()},
         "unknown key '\\x1b[2J'"},
        {{"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "\x9b\xff.keys").string()},
         "\\x9b\\xff.keys"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(run(c.args, [](pc::Machine&) { return 0; }), 2);
        EXPECT_NE(stderr_.find(c.shown), std::string::npos) << stderr_;
        // Finding the escaped form does not rule out a second, raw copy elsewhere, so the whole
        // error text is searched for each byte.
        for (const char raw : {'\x1b', '\x07', '\x9b', '\xff'}) {
            EXPECT_EQ(stderr_.find(raw), std::string::npos) << stderr_;
        }
    }
}

TEST_F(LauncherTest, SnapOfAnUnknownFormatIsRefusedBeforeTheRun) {
    // The bad snap stands behind a valid wait, so the launcher has to check the whole script
    // beforehand to refuse it. The path is written through string() because streaming an fs::path
    // directly would add quotes.
    std::ofstream(dir_ / "run.keys") << "wait 1s\nsnap " << (dir_ / "shot.gif").string() << "\n";
    bool ran = false;
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "run.keys").string()},
            [&](pc::Machine&) {
                ran = true;
                return 0;
            });
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(ran);
    EXPECT_NE(stderr_.find("line 2"), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("'.gif'"), std::string::npos) << stderr_;
}

// A script with only a comment holds no keys, so getch waits in vain and the run is stopped with
// 124. The two text checks keep this message apart from the one for a run without a script.
TEST_F(LauncherTest, AnEmptyKeyScriptIsToldEmptyNotMissing) {
    std::ofstream(dir_ / "run.keys") << "# nothing yet\n";
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "run.keys").string()},
            [](pc::Machine& m) { return pc::conio::getch(m); });
    EXPECT_EQ(code, 124);
    EXPECT_NE(stderr_.find("key script is empty"), std::string::npos) << stderr_;
    EXPECT_EQ(stderr_.find("no key script"), std::string::npos) << stderr_;
}

// Output that could not be written fails the run, whatever the program's own code says.
TEST_F(LauncherTest, StandardOutputThatCannotBeWrittenFailsTheRun) {
    std::ofstream(dir_ / "run.keys") << "";
    // Writes to /dev/full fail with "No space left on device", which gives a full disk without
    // filling one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Text the test framework has already buffered must go to the real output before descriptor 1
    // is redirected, or it would be lost in the full device. The saved copy puts the descriptor
    // back after the run.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(full, STDOUT_FILENO);
    // Starts at 1 so that the 0 checked below must come from write_stdout itself.
    size_t taken = 1;
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "run.keys").string()},
            [&](pc::Machine& m) {
                taken = m.write_stdout("Install OK !!\r\n");
                return 0;
            });
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(full);
    EXPECT_EQ(taken, 0u);
    EXPECT_EQ(code, 1);
    EXPECT_NE(stderr_.find("standard output: No space left on device"), std::string::npos)
        << stderr_;
}

// A disk of a set that cannot be read when it is inserted: the program finds the drive not
// ready, and the person running the script is told why.
TEST_F(LauncherTest, ASwapToADiskThatCannotBeReadSaysWhy) {
    // The two folders are the disks of one set in drive A, joined by a comma in the mount option;
    // the script's swap goes from the first to the second.
    fs::create_directories(dir_ / "d1");
    fs::create_directories(dir_ / "d2");
    std::ofstream(dir_ / "run.keys") << "swap A\npress Enter\n";
    int error = 0;
    const int code = run({"--mount", "C=" + (dir_ / "c").string(), "--mount",
                          "A=" + (dir_ / "d1").string() + "," + (dir_ / "d2").string(), "--keys",
                          (dir_ / "run.keys").string()},
                         [&](pc::Machine& m) {
                             // The folder has to exist while the launcher checks its mounts and be
                             // gone when the swap happens, so it is removed here, before getch.
                             // The script swaps before it presses Enter, so the disk has been
                             // changed by the time getch returns.
                             fs::remove(dir_ / "d2");
                             pc::conio::getch(m);
                             pc::dos::FindRecord record{};
                             // The attribute 0x10 includes directories in the search. If the
                             // search succeeded, error would stay 0 and the check after the run
                             // would fail.
                             if (m.dos().findfirst("A:\\*.*", &record, 0x10) != 0) {
                                 error = m.dos().last_error();
                             }
                             return 0;
                         });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(error, pc::dos::kNotReady);
    EXPECT_NE(stderr_.find("cannot be read"), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find((dir_ / "d2").string() + ": no such directory"), std::string::npos)
        << stderr_;
}

// A run stopped while the program has files open for writing says which, and how much of each is
// on the disk: the file stands as the stop left it, and nothing is written after the stop.
TEST_F(LauncherTest, AStopNamesTheFilesItCutWithTheirSizes) {
    std::ofstream(dir_ / "run.keys") << "# nothing\n";
    long late = 0;
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "run.keys").string()},
            [&](pc::Machine& m) {
                // The detour through SAVE shows that the path is resolved first: the message names
                // C:\MUSIC.DAT and the host file is c/MUSIC.DAT.
                const int handle = m.dos().create("C:\\SAVE\\..\\MUSIC.DAT");
                // 65536 bytes is one more than a 16-bit count can hold, so a size cut to 16 bits
                // would show as 0.
                const std::string block(65536, 'm');
                m.dos().write(handle, block.data(), block.size());
                m.dos().create("C:\\NOTES.TXT");  // open, still empty
                try {
                    pc::conio::getch(m);
                } catch (const pc::MachineStop&) {
                    // The program tries to write once more after the stop. The refusal comes back
                    // as a negative error code, and the file must keep 65536 bytes and not grow to
                    // 131072. Rethrowing passes the stop on to the launcher; swallowing it would
                    // let the program end with its own code, 0.
                    late = m.dos().write(handle, block.data(), block.size());
                    throw;
                }
                return 0;
            });
    EXPECT_EQ(code, 124);
    EXPECT_EQ(late, -pc::dos::kNotReady);
    EXPECT_EQ(fs::file_size(dir_ / "c/MUSIC.DAT"), 65536u);
    // Both lines are searched for as one text, so they must follow each other directly, in the
    // order in which the files were created.
    EXPECT_NE(stderr_.find("prog: stopped: C:\\MUSIC.DAT left at 65536 bytes\n"
                           "prog: stopped: C:\\NOTES.TXT left at 0 bytes\n"),
              std::string::npos)
        << stderr_;
}

TEST_F(LauncherTest, MalformedKeyScriptNamesItsLine) {
    // The first line is valid, so the number in the message must be that of the faulty line and
    // not just the first.
    std::ofstream(dir_ / "bad.keys") << "press Enter\nwait forever\n";
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "bad.keys").string()},
            [](pc::Machine&) { return 0; });
    EXPECT_EQ(code, 2);
    EXPECT_NE(stderr_.find("line 2"), std::string::npos) << stderr_;
}

// Carries one run from scripted key to dumps. The program returns 5 only if getch delivered the
// scripted q, so the exit code also proves that the key arrived.
TEST_F(LauncherTest, HeadlessRunWritesDumpsAndReturnsTheProgramsCode) {
    std::ofstream(dir_ / "run.keys") << "type \"q\"\n";
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "run.keys").string(),
             "--dump-screen", (dir_ / "screen.txt").string(), "--dump-state",
             (dir_ / "state.json").string()},
            [](pc::Machine& m) {
                // cputs writes to the screen and write_stdout to standard output; the dumps must
                // keep them apart, "hello" in the screen text and "done" in the state.
                pc::conio::cputs(m, "hello");
                const int c = pc::conio::getch(m);
                m.write_stdout("done\n");
                return c == 'q' ? 5 : 1;
            });
    EXPECT_EQ(code, 5);
    // The text begins in the top left corner of the screen, so it is also the start of the dump.
    EXPECT_EQ(read(dir_ / "screen.txt").substr(0, 5), "hello");
    const std::string state = read(dir_ / "state.json");
    EXPECT_NE(state.find("\"exit_code\": 5"), std::string::npos) << state;
    EXPECT_NE(state.find("\"current_drive\": \"C\""), std::string::npos) << state;
    // The newline appears in the JSON as a backslash and an n, not as a real line break.
    EXPECT_NE(state.find("\"stdout\": \"done\\n\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"video_mode\": \"03h\""), std::string::npos) << state;
}

TEST_F(LauncherTest, ScriptEndingDuringAKeyWaitGives124AndStillDumps) {
    std::ofstream(dir_ / "run.keys") << "# nothing\n";
    const int code =
        run({"--mount", "C=" + (dir_ / "c").string(), "--keys", (dir_ / "run.keys").string(),
             "--dump-state", (dir_ / "state.json").string()},
            [](pc::Machine& m) { return pc::conio::getch(m); });
    EXPECT_EQ(code, 124);
    EXPECT_NE(stderr_.find("key"), std::string::npos);
    // The state must record the same 124 that the launcher returns, although getch did not return
    // and the program gave no code of its own.
    EXPECT_NE(read(dir_ / "state.json").find("\"exit_code\": 124"), std::string::npos);
}

TEST_F(LauncherTest, FirstRemovableDriveIsCurrentAtStart) {
    fs::create_directories(dir_ / "d1");
    fs::create_directories(dir_ / "d2");
    std::ofstream(dir_ / "run.keys") << "";
    // -1 is no drive number, so a program that did not run cannot be mistaken for drive A, which
    // is 0.
    int drive = -1;
    // C is mounted first on the command line, so the order of the options alone would make it
    // current; A has to win because it is removable.
    run({"--mount", "C=" + (dir_ / "c").string(), "--mount",
         "A=" + (dir_ / "d1").string() + "," + (dir_ / "d2").string(), "--keys",
         (dir_ / "run.keys").string()},
        [&](pc::Machine& m) {
            drive = m.dos().getdisk();
            return 0;
        });
    EXPECT_EQ(drive, 0);
}

}  // namespace
