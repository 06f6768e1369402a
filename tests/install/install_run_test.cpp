// Whole runs of the installer on the headless front-end: key scripts over the sample disk set
// (a `swap A` line inserts the next disk), checked by the installed tree, the closing line, the
// exit code, the screen and the speaker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "core/machine.h"
#include "disk_fixture.h"
#include "files/dumps.h"
#include "instt/installer.h"
#include "support/paths.h"

namespace install_test {
namespace {

using pc::test::sample_disk;

class InstallRun : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(sample_disk("DISK1") / "DISK.DSK"))
            << "the sample disk set is made by the build (target sample_disks)";
        mount('C', {"hd"});
    }
    void mount_sample_set() {
        mount_host('A', {sample_disk("DISK1"), sample_disk("DISK2")});
        m_.dos().setdisk(0);
    }
    // Runs the installer to its end with `script` as the keyboard; the exit code.
    int run(const std::string& script) {
        keys(script, pc::host::dump_screen);
        try {
            return m_.run(instt::main);
        } catch (const pc::MachineStop& stop) {
            ADD_FAILURE() << "stopped: " << stop.reason;
            return stop.code;
        }
    }
    std::string snap_text(const std::string& name) const { return read_host(path(name)); }
    // A script line that dumps the screen as text into the test's directory.
    std::string snap(const std::string& name) const { return "snap " + path(name).string() + "\n"; }
    // Both disks merged as the installer should leave them: disk 2 replaces what it shares.
    static Tree merged_sample_set() {
        Tree expected = read_tree(sample_disk("DISK1"));
        for (const auto& [rel, contents] : read_tree(sample_disk("DISK2")))
            expected[rel] = contents;
        return expected;
    }
    // The characters of row y (1-based) of a .bin screen dump (character, attribute a cell).
    static std::string dump_row(const std::string& dump, int y) {
        std::string row;
        for (size_t x = 0; x < 80; ++x) row += dump[((static_cast<size_t>(y) - 1) * 80 + x) * 2];
        return row;
    }
};

constexpr const char* kAcceptDefaults = "press Enter\npress Enter\npress Enter\n";

TEST_F(InstallRun, TwoDisksInstallByteForByte) {
    mount_sample_set();
    const int code = run(std::string(kAcceptDefaults) + "type \"y\"\n" + snap("prompt.bin") +
                         "swap A\npress Enter\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stdout_text(), "Install OK !!\r\n");
    EXPECT_EQ(read_tree(path("hd/VELK")), merged_sample_set());
    EXPECT_EQ(read_tree(path("hd/VELK")).at("VERSION.TXT"),
              read_host(sample_disk("DISK2") / "VERSION.TXT"));
    // Left on the target drive, in the target directory.
    EXPECT_EQ(m_.dos().getdisk(), 2);
    EXPECT_EQ(m_.dos().getcwd('C'), "\\VELK");
    // The exit handler: screen cleared, blinking back on, the underline cursor.
    EXPECT_EQ(cell(1, 1).ch, ' ');
    EXPECT_EQ(cell(40, 13).ch, ' ');
    EXPECT_TRUE(m_.video().blink);
    EXPECT_EQ(m_.video().cursor_start, 14);
    EXPECT_EQ(m_.video().cursor_end, 15);
    EXPECT_TRUE(record_.tones().empty());
    EXPECT_EQ(pc::host::screen_text(m_).find_first_not_of(" \n"), std::string::npos);

    const std::string prompt = snap_text("prompt.bin");
    EXPECT_NE(dump_row(prompt, 15).find("      Please insert DISK 2        "), std::string::npos)
        << prompt;
    EXPECT_NE(dump_row(prompt, 16).find(" press any key to be continue ... "), std::string::npos);
}

TEST_F(InstallRun, ScreenOfTheDialogAtConfirmation) {
    mount_sample_set();
    run(std::string(kAcceptDefaults) + snap("confirm.bin") + "press Esc\n");
    const std::string screen = snap_text("confirm.bin");
    const std::string banner_start = " Install Program V1.0 ";
    EXPECT_EQ(dump_row(screen, 3).substr(3, banner_start.size()), banner_start);
    EXPECT_EQ(dump_row(screen, 8).substr(26, 16), "Velk Sample Game");
    EXPECT_EQ(dump_row(screen, 13).substr(7, 15), " Source Drive: ");
    EXPECT_EQ(dump_row(screen, 17).substr(7, 11), " Target Dir");
    EXPECT_EQ(dump_row(screen, 14).substr(8, 2), "A:");
    EXPECT_EQ(dump_row(screen, 18).substr(8, 7), "C:\\VELK");
    EXPECT_NE(dump_row(screen, 15).find(" Hit <Y> to begin installation or "), std::string::npos);
    EXPECT_NE(dump_row(screen, 16).find(" Hit <N> to change drive/director or "),
              std::string::npos);
    EXPECT_NE(dump_row(screen, 17).find(" Hit <ESC> quit install program. "), std::string::npos);
}

TEST_F(InstallRun, WrongDiskSoundsTheToneAndAsksAgain) {
    mount_sample_set();
    // The first answer to the prompt leaves disk 1 in the drive.
    const int code =
        run(std::string(kAcceptDefaults) + "type \"y\"\npress Enter\nswap A\npress Enter\n");
    EXPECT_EQ(code, 0);
    ASSERT_EQ(record_.tones().size(), 1u);
    EXPECT_EQ(record_.tones()[0].hz, 800u);
    EXPECT_EQ(record_.tones()[0].ms, 500u);
    EXPECT_EQ(read_tree(path("hd/VELK")), merged_sample_set());
}

// A function key gives getch a zero and then its scan code: the zero answers the prompt, and the
// scan code, still pending, answers the prompt shown again after the wrong disk.
TEST_F(InstallRun, ExtendedKeyAtThePromptAnswersItTwice) {
    mount_sample_set();
    const int code =
        run(std::string(kAcceptDefaults) + "type \"y\"\npress F1\nwait 2s\nswap A\npress Enter\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(record_.tones().size(), 2u);
}

// F8's scan code is the code of B, Shift+F6's that of Y.
TEST_F(InstallRun, ScanCodesOfFunctionKeysActAsLetters) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    file("one/F", "f");
    mount('A', {"start"});
    file("start/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    mount('B', {"one"});
    m_.dos().setdisk(0);
    EXPECT_EQ(run("press F8\npress Enter\npress Enter\npress Enter\npress Shift+F6\n"), 0);
    EXPECT_EQ(read_host(path("hd/VELK/F")), "f");
}

// Runs that end with exit code 1 and a closing line saying why, with the screen's state put
// back (cursor shape, blinking) and only what was meant installed.
enum class Disks { sample_set, blank, first_then_blank };
enum class Installed { nothing, first_disk, unchecked };

struct FailedRunCase {
    const char* name;
    Disks disks;
    std::string script;
    std::string output;
    Installed installed;
};

std::ostream& operator<<(std::ostream& os, const FailedRunCase& c) {
    return os << c.name;
}

class FailedRun : public InstallRun, public ::testing::WithParamInterface<FailedRunCase> {};

TEST_P(FailedRun, EndsWithExitCode1AndAClosingLine) {
    const auto& c = GetParam();
    switch (c.disks) {
        case Disks::sample_set:
            mount_sample_set();
            break;
        case Disks::blank:
            mount('A', {"blank"});
            m_.dos().setdisk(0);
            break;
        case Disks::first_then_blank:
            std::filesystem::create_directories(path("blank"));
            mount_host('A', {sample_disk("DISK1"), path("blank")});
            m_.dos().setdisk(0);
            break;
    }
    EXPECT_EQ(run(c.script), 1);
    EXPECT_EQ(stdout_text(), c.output);
    EXPECT_EQ(m_.video().cursor_start, 14);
    EXPECT_TRUE(m_.video().blink);
    if (c.installed == Installed::nothing) {
        EXPECT_FALSE(std::filesystem::exists(path("hd/VELK")));
    } else if (c.installed == Installed::first_disk) {
        EXPECT_EQ(read_tree(path("hd/VELK")), read_tree(sample_disk("DISK1")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedRun,
    ::testing::Values(
        // A missing source drive is an error, not an empty disk.
        FailedRunCase{"MissingSourceDrive", Disks::sample_set,
                      "type \"d\"\npress Enter\npress Enter\npress Enter\ntype \"y\"\n",
                      "Can't read <D:> directory!\r\nInstall error !!\r\n", Installed::unchecked},
        FailedRunCase{"EscAtTheConfirmationQuits", Disks::sample_set,
                      std::string(kAcceptDefaults) + "press Esc\n", "Quit install !\r\n",
                      Installed::nothing},
        // No identity file ends at once, with all windows released.
        FailedRunCase{"NoIdentityFile", Disks::blank, "", "Install label error !\r\n",
                      Installed::nothing},
        FailedRunCase{"NextDiskWithoutIdentityFile", Disks::first_then_blank,
                      std::string(kAcceptDefaults) + "type \"y\"\nswap A\npress Enter\n",
                      "Install label error !\r\n", Installed::first_disk},
        // Target drive E is not there.
        FailedRunCase{"FailedCopy", Disks::sample_set,
                      "press Enter\ntype \"e\"\npress Enter\npress Enter\ntype \"y\"\n",
                      "Can't create E:\\VELK directory!\r\nInstall error !!\r\n",
                      Installed::nothing}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InstallRun, OtherProductIsAWrongDisk) {
    file("other/DISK.DSK", "Velk sample game\r\n2\r\n");  // differs in case only
    mount_host('A', {sample_disk("DISK1"), path("other"), sample_disk("DISK2")});
    m_.dos().setdisk(0);
    const int code = run(std::string(kAcceptDefaults) +
                         "type \"y\"\nswap A\npress Enter\nswap A\npress Enter\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(record_.tones().size(), 1u);
}

TEST_F(InstallRun, OneDiskSetNeedsNoPrompt) {
    file("one/DISK.DSK", "Tiny\r\n65537\r\n1\r\n");  // 65537 counts as 1
    file("one/GAME/RUN.EXE", "run");
    mount('A', {"one"});
    m_.dos().setdisk(0);
    EXPECT_EQ(run(std::string(kAcceptDefaults) + "type \"y\"\n"), 0);
    const Tree expected{
        {"DISK.DSK", "Tiny\r\n65537\r\n1\r\n"}, {"GAME/", ""}, {"GAME/RUN.EXE", "run"}};
    EXPECT_EQ(read_tree(path("hd/VELK")), expected);
}

// Disk numbers count as signed 16-bit values in the prompt and in the check of the next disk.
struct NumbersCase {
    const char* name;
    const char* first_number;
    const char* last_number;
    const char* next_number;  // as the next disk's file spells it
    const char* prompt;       // what the prompt asks for
};

std::ostream& operator<<(std::ostream& os, const NumbersCase& c) {
    return os << c.name;
}

class DiskNumbersRun : public InstallRun, public ::testing::WithParamInterface<NumbersCase> {};

TEST_P(DiskNumbersRun, PromptAndCheckUseTheLow16Bits) {
    const NumbersCase& c = GetParam();
    file("d1/DISK.DSK", std::string("Velk\r\n") + c.first_number + "\r\n" + c.last_number + "\r\n");
    file("d1/ONE", "1");
    file("d2/DISK.DSK", std::string("Velk\r\n") + c.next_number + "\r\n");
    file("d2/TWO", "2");
    mount('A', {"d1", "d2"});
    m_.dos().setdisk(0);
    const int code = run(std::string(kAcceptDefaults) + "type \"y\"\n" + snap("prompt.bin") +
                         "swap A\npress Enter\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stdout_text(), "Install OK !!\r\n");
    EXPECT_TRUE(record_.tones().empty()) << "the next disk was refused";
    const std::string asked = std::string(c.prompt) + " ";
    EXPECT_EQ(dump_row(snap_text("prompt.bin"), 15).substr(47, asked.size()), asked);
    EXPECT_EQ(read_host(path("hd/VELK/TWO")), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Wrapping, DiskNumbersRun,
    ::testing::Values(NumbersCase{"After32767ComesMinus32768", "32767", "-32768", "-32768",
                                  "-32768"},
                      NumbersCase{"Minus32768SpelledAs32768", "32767", "98304", "32768", "-32768"},
                      NumbersCase{"First65537IsDisk1", "65537", "2", "2", "2"},
                      NumbersCase{"Next65538IsDisk2", "1", "-65534", "65538", "2"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(InstallRun, ChosenDrivesAndDirectory) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    file("one/F", "f");
    mount('B', {"one"});
    mount('D', {"d"});
    mount('A', {"start"});
    file("start/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    m_.dos().setdisk(0);
    // b for the source, d for the target, GAMES for the directory; lower case works.
    EXPECT_EQ(run("type \"b\"\npress Enter\ntype \"d\"\npress Enter\ntype \"games\"\n"
                  "press Enter\ntype \"y\"\n"),
              0);
    EXPECT_EQ(read_host(path("d/GAMES/F")), "f");
    EXPECT_EQ(m_.dos().getdisk(), 3);
    EXPECT_EQ(m_.dos().getcwd('D'), "\\GAMES");
}

// Host names as DOS shows them: the code-page-437 8.3 names under their letters, every other
// name under an alias; each file is copied, and the names the installer makes arrive on the
// host in UTF-8.
TEST_F(InstallRun, EveryHostNameIsInstalledTheCodePage437OnesUnderTheirLetters) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    file("one/\xc3\xa4.txt", "a umlaut");  // ä.txt
    file("one/SP\xc3\x84L.TXT", "spiel");  // SPÄL.TXT
    file(
        "one/\xc3\x9cn\xc3\xaf"
        "c\xc3\xb8"
        "d\xc3\xa9/inner.txt",
        "inner");  // Ünïcødé
    file("one/new\nline", "newline");
    file("one/bad\xff.txt", "not UTF-8");
    file("one/" + std::string(255, 'n'), "long");
    file("one/readme.txt", "lower");
    file("one/README.TXT", "upper");
    mount('A', {"one"});
    m_.dos().setdisk(0);
    ASSERT_EQ(run(std::string(kAcceptDefaults) + "type \"y\"\n"), 0) << stdout_text();
    const Tree expected{
        {"DISK.DSK", "Tiny\r\n1\r\n1\r\n"},
        {"\xc3\x84.TXT", "a umlaut"},  // Ä.TXT
        {"SP\xc3\x84L.TXT", "spiel"},
        {"\xc3\x9cNIC_D~1/", ""},  // ÜNIC_D~1: ï has no capital but I, ø is not in the code page
        {"\xc3\x9cNIC_D~1/INNER.TXT", "inner"},
        {"NEW_LI~1", "newline"},
        {"BAD_~1.TXT", "not UTF-8"},
        {"NNNNNN~1", "long"},
        {"README.TXT", "upper"},  // first in byte order: the other takes an alias
        {"README~1.TXT", "lower"},
    };
    EXPECT_EQ(read_tree(path("hd/VELK")), expected);
}

// A directory name with letters of code page 437 typed in the dialog, as a US keyboard types Ä:
// Alt and 142 on the keypad. The host folder is named in UTF-8.
TEST_F(InstallRun, ADirectoryTypedWithCodePage437LettersIsMadeUnderThem) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    file("one/F", "f");
    mount('A', {"one"});
    m_.dos().setdisk(0);
    EXPECT_EQ(run("press Enter\npress Enter\ntype \"SP\xc3\x84L\"\npress Enter\ntype \"y\"\n"), 0)
        << stdout_text();
    EXPECT_EQ(read_host(path("hd/SP\xc3\x84L/F")), "f");
    EXPECT_EQ(m_.dos().getcwd('C'), "\\SP\x8EL");
}

TEST_F(InstallRun, NStartsAnotherPassFromTheDefaults) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    file("one/F", "f");
    mount('A', {"one"});
    mount('D', {"d"});
    m_.dos().setdisk(0);
    EXPECT_EQ(run("press Enter\ntype \"d\"\npress Enter\ntype \"other\"\npress Enter\n"
                  "type \"n\"\n" +
                  std::string(kAcceptDefaults) + "type \"y\"\n"),
              0);
    EXPECT_EQ(read_host(path("hd/VELK/F")), "f");
    EXPECT_FALSE(std::filesystem::exists(path("d/OTHER")));
}

TEST_F(InstallRun, EscInTheEntryKeepsVelk) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    mount('A', {"one"});
    m_.dos().setdisk(0);
    EXPECT_EQ(run("press Enter\npress Enter\ntype \"xyz\"\npress Esc\ntype \"y\"\n"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path("hd/VELK")));
}

TEST_F(InstallRun, FailedWriteNeverEndsWithInstallOk) {
    mount_sample_set();
    dir("hd/VELK");  // there already: the copy gets as far as the first entry
    mount('C', {"hd"}, /*read_only=*/true);
    EXPECT_EQ(run(std::string(kAcceptDefaults) + "type \"y\"\n"), 1);
    // The first entry of the disk's root fails, whether a file or a directory comes first.
    const std::string out = stdout_text();
    EXPECT_TRUE(out.starts_with("File open error !\r\n") ||
                out.starts_with("Can't create <C:\\VELK\\"))
        << out;
    EXPECT_TRUE(out.ends_with("Install error !!\r\n")) << out;
    EXPECT_EQ(out.find("Install OK"), std::string::npos) << out;
}

TEST_F(InstallRun, TargetOnTheSourceDriveIsNotCopiedIntoItself) {
    file("one/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
    file("one/DATA/F", "f");
    mount('C', {"one"});
    m_.dos().setdisk(2);
    EXPECT_EQ(run("type \"c\"\npress Enter\npress Enter\npress Enter\ntype \"y\"\n"), 0);
    const Tree expected{{"DISK.DSK", "Tiny\r\n1\r\n1\r\n"}, {"DATA/", ""}, {"DATA/F", "f"}};
    EXPECT_EQ(read_tree(path("one/VELK")), expected);
}

TEST_F(InstallRun, ColoursOfTheDesktopAndTheShadowOverTwoPasses) {
    mount_sample_set();
    run(std::string(kAcceptDefaults) + snap("pass1.bin") + "type \"n\"\n" +
        std::string(kAcceptDefaults) + snap("pass2.bin") + "press Esc\n");
    const std::string pass1 = snap_text("pass1.bin");
    const std::string pass2 = snap_text("pass2.bin");
    ASSERT_EQ(pass1.size(), 4000u);
    ASSERT_EQ(pass2.size(), 4000u);
    auto at = [](const std::string& dump, int x, int y) {
        const size_t i = (static_cast<size_t>(y - 1) * 80 + static_cast<size_t>(x - 1)) * 2;
        return Cell{static_cast<uint8_t>(dump[i]), static_cast<uint8_t>(dump[i + 1])};
    };
    EXPECT_EQ(at(pass1, 1, 1), (Cell{177, 0xF0}));  // desktop: black on bright white
    // WinDriver's right shadow band (columns 75-76): darker with each pass.
    EXPECT_EQ(at(pass1, 75, 14), (Cell{177, 0x70}));
    EXPECT_EQ(at(pass2, 75, 14), (Cell{177, 0x07}));
    EXPECT_EQ(at(pass1, 9, 14), (Cell{'A', 0x1A}));   // source letter
    EXPECT_EQ(at(pass1, 11, 14), (Cell{176, 0x90}));  // the field's light shade
    EXPECT_EQ(at(pass1, 27, 8), (Cell{'V', 0x1E}));   // product name
    EXPECT_EQ(at(pass1, 21, 15).attr, 0x1F);          // confirmation line
}

}  // namespace
}  // namespace install_test
