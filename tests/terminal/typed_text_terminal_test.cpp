// Characters as a terminal sends them, into the installer's directory field: every character in
// the order typed however many come in one read, a paste longer than the BIOS's 15-key buffer
// whole, letters beyond ASCII as their code page 437 codes; and in a locale without UTF-8, a
// beep and a line that says why a key was not typed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace pc::test {
namespace {

constexpr int kRows = 27;  // the PC's 25 rows and the status line
constexpr int kColumns = 80;
constexpr int kTargetRow = 17;  // the dialog's directory field
constexpr std::chrono::seconds kPatience{15};

class TypedInTerminal : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
        ASSERT_TRUE(top_.made());
    }

    // The installer at its dialog, the drives' prompts answered and `text` typed into the
    // directory field, all in one write.
    void start_and_type(PtySession& session, const std::string& text,
                        const std::string& locale = "C.UTF-8") const {
        std::filesystem::create_directories(top_ / "C");
        session.start({program_.string(), "--mount", "A=" + disks_.string(), "--mount",
                       "C=" + (top_ / "C").string()},
                      "xterm", locale);
        ASSERT_TRUE(session.read_until([&] {
            return session.row_utf8(kTargetRow - 1).find("Target Director:") != std::string::npos &&
                   session.row_utf8(kRows - 2).find("power off") != std::string::npos;
        })) << session.output();
        session.type("\r\r" + text);
    }

    std::filesystem::path program_ = built_program("install");
    std::filesystem::path disks_ = sample_disk("DISK1");
    TempDir top_{"typed_terminal"};
};

TEST_F(TypedInTerminal, EveryCharacterArrivesInOrderAndWhole) {
    struct Case {
        const char* what;
        std::string typed, shown;  // shown: in the field, made upper case
    };
    const std::vector<Case> cases = {
        // a umlaut is 84h, which the field takes as it is (only a to z are made upper case).
        {"a letter beyond ASCII", "SP\xC3\xA4L", "SP\xC3\xA4L"},
        {"ASCII and beyond in one read",
         "GR\xC3\x9C\xC3\x9F"
         "E",
         "GR\xC3\x9C\xC3\x9F"
         "E"},
        {"a paste of 40 letters", "abcdefghijklmnopqrstuvwxyzabcdefghijklmn",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtySession session(kRows, kColumns, kPatience);
        ASSERT_NO_FATAL_FAILURE(start_and_type(session, c.typed));
        EXPECT_TRUE(session.read_until([&] {
            return session.row_utf8(kTargetRow).find(" " + c.shown + "\u2591") != std::string::npos;
        })) << session.row_utf8(kTargetRow);
        EXPECT_EQ(session.power_off(), 130);
    }
}

// C:\SP\x84L, typed as the terminal sends it, is the host folder SPÄL.
TEST_F(TypedInTerminal, ADirectoryTypedWithALetterBeyondAsciiIsMadeInItsLetters) {
    PtySession session(kRows, kColumns, kPatience);
    ASSERT_NO_FATAL_FAILURE(start_and_type(session, "SP\xC3\xA4L\ry"));
    const std::filesystem::path made = top_ / "C" / "SP\xC3\x84L";
    EXPECT_TRUE(session.read_until([&] { return std::filesystem::is_directory(made); }))
        << session.output();
    EXPECT_EQ(session.power_off(), 130);
}

TEST_F(TypedInTerminal, WithoutUtf8AKeyThatCannotBeReadBeepsAndTheStatusLineSaysWhy) {
    PtySession session(kRows, kColumns, kPatience);
    ASSERT_NO_FATAL_FAILURE(start_and_type(session, "SP\xC3\xBCL", "C"));
    ASSERT_TRUE(session.read_until([&] {
        return session.row_utf8(kRows - 2).find("not UTF-8") != std::string::npos;
    })) << session.row_utf8(kRows - 2)
        << "\n"
        << session.row_utf8(kTargetRow);
    EXPECT_NE(session.output().find('\a'), std::string::npos) << "no beep";
    EXPECT_NE(session.row_utf8(kTargetRow).find(" SPL "), std::string::npos)
        << session.row_utf8(kTargetRow);
    EXPECT_EQ(session.power_off(), 130);
}

}  // namespace
}  // namespace pc::test
