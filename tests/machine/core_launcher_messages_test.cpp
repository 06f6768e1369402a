// What the launcher tells a person: --help wrapped to the terminal's width without losing or
// reordering a word, naming the host keys and how to quit; and refusals that name a way that
// works.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/help_text.h"
#include "launcher/launcher.h"

namespace {

using pc::host::wrap_help;

// Splits at any run of white space, so texts wrapped at different widths compare equal as long as
// their words and the order of them are the same.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(HelpWrap, BreaksBetweenWordsAndHangsUnderTheTextColumn) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* wrapped;
    };
    // The table below keeps only a pointer into this string, so it must stay alive and unchanged
    // until the loop ends. At width 40 its 45 letters are cut into 40 and 5.
    const std::string long_word(45, 'x');
    // The option text starts at column 14, and its first line through "five" is 37 characters
    // long. Adding " six" would make 41, one over the width, so "six" moves down and is indented
    // by 14 spaces. A plain paragraph repeats only its own leading space.
    const Case cases[] = {
        {"fits", "  --drive X   the drive\n", 40, "  --drive X   the drive\n"},
        {"option text hangs under its column",
         "  --mount X   one two three four five six seven eight nine\n", 40,
         "  --mount X   one two three four five\n"
         "              six seven eight nine\n"},
        {"paragraph keeps its indent",
         " To quit, leave the program the way it offers, or power it off\n", 40,
         " To quit, leave the program the way it\n"
         " offers, or power it off\n"},
        {"a word longer than the line is cut", long_word.c_str(), 40,
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nxxxxx\n"},
        {"blank lines stay", "a\n\nb\n", 40, "a\n\nb\n"},
        {"narrower than 40 is taken as 40", "one two three four five six seven eight nine ten\n",
         10, "one two three four five six seven eight\nnine ten\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wrap_help(c.text, c.width), c.wrapped);
    }
}

// The launcher's own --help, printed for a width given by $COLUMNS (standard output is not a
// terminal here).
std::string launcher_help(const char* columns) {
    const char* saved = std::getenv("COLUMNS");
    // The old value is copied before the variable is changed, because setting it may invalidate
    // the pointer getenv returned.
    const std::string restore = saved ? saved : "";
    ::setenv("COLUMNS", columns, 1);
    // The launcher takes char* arguments, so these are named strings with writable storage that
    // outlives the call.
    std::string arg0 = "prog", arg1 = "--help";
    char* argv[] = {arg0.data(), arg1.data()};
    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    const int code =
        pc::host::launch(2, argv, {"prog", "a test program", [](pc::Machine&) { return 0; }});
    // The stream buffer goes back before captured is destroyed; otherwise std::cout would be left
    // pointing at a dead buffer for the tests that follow.
    std::cout.rdbuf(old);
    // A variable that was missing is removed again, not left behind as an empty one.
    if (saved) {
        ::setenv("COLUMNS", restore.c_str(), 1);
    } else {
        ::unsetenv("COLUMNS");
    }
    EXPECT_EQ(code, 0);
    return captured.str();
}

// The help at width 1000 serves as the reference, and the narrower outputs are compared with it
// word by word.
TEST(HelpWrap, LauncherHelpFitsEachWidthAndKeepsEveryWord) {
    const std::string unwrapped = launcher_help("1000");
    for (const char* needed : {"Ctrl+F4", "Ctrl+] q", "To quit", "Exit codes", "--keys FILE"}) {
        EXPECT_NE(unwrapped.find(needed), std::string::npos) << needed;
    }
    for (const char* columns : {"40", "57", "80", "132"}) {
        SCOPED_TRACE(columns);
        const std::string help = launcher_help(columns);
        const size_t width = std::stoul(columns);
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            // CLI11 sets an option's name and type on a line of its own when they are long.
            if (line.find(":{terminal,window,headless}") != std::string::npos) continue;
            EXPECT_LE(line.size(), width) << line;
        }
        // A word cut in two to fit would fail here as well, since its halves count as separate
        // words.
        EXPECT_EQ(words(help), words(unwrapped));
    }
}

// What a program says of itself, run as `argv0` with `args`: standard output, standard error
// and the exit code.
struct Said {
    std::string out, err;
    int code = -1;
};
// Runs the launcher in this process with both output streams captured. The program's built-in name
// is "install", so a test that passes another argv0 can tell which of the two names the messages
// use.
Said run_as(std::string argv0, std::vector<std::string> args) {
    args.insert(args.begin(), std::move(argv0));
    std::vector<char*> argv;
    // The pointers are collected only after argv0 has been inserted, because the insertion moves
    // the strings.
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    ::testing::internal::CaptureStderr();
    Said said;
    said.code = pc::host::launch(
        static_cast<int>(argv.size()), argv.data(),
        {"install", "{command} puts the game onto the hard disk.\n\nKeys:\n  Esc  quit\n",
         [](pc::Machine&) { return 0; }});
    said.err = ::testing::internal::GetCapturedStderr();
    // Standard output is restored before the text is read and returned, so later tests print
    // normally.
    std::cout.rdbuf(old);
    said.out = captured.str();
    return said;
}

// Called through a wrapper or a link under another name, a program speaks as that command.
TEST(LauncherNames, AProgramNamesItselfAsItWasCalled) {
    // With or without a directory in front, the name shown must be the last part of the path.
    for (const char* argv0 : {"/usr/bin/diskset-install", "diskset-install"}) {
        SCOPED_TRACE(argv0);
        const Said version = run_as(argv0, {"--version"});
        EXPECT_EQ(version.code, 0);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the output begins with the name. The same form is used below.
        EXPECT_EQ(version.out.rfind("diskset-install ", 0), 0u) << version.out;
        const Said help = run_as(argv0, {"--help"});
        EXPECT_EQ(help.out.rfind("Usage: diskset-install [OPTIONS]", 0), 0u) << help.out;
        // The {command} placeholder in the description has been replaced by the name the program
        // was called by.
        EXPECT_NE(help.out.find("\ndiskset-install puts the game onto the hard disk."),
                  std::string::npos)
            << help.out;
        const Said refused = run_as(argv0, {"--no-such-option"});
        EXPECT_EQ(refused.code, pc::host::kExitBadUsage);
        EXPECT_EQ(refused.err.rfind("diskset-install: ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find("(diskset-install --help lists the options)"), std::string::npos)
            << refused.err;
    }
    // With an empty argv0 there is no name to take, so the built-in one is used.
    EXPECT_EQ(run_as("", {"--version"}).out.rfind("install ", 0), 0u);
}

// The option list gives each value a name, not the parser's notation for what it accepts.
TEST(HelpWrap, OptionsShowNoParserNotation) {
    // The first list must be absent from the help and the second present, so dropping an option
    // altogether would not pass.
    const Said help = run_as("install", {"--help"});
    for (const char* noise : {"TEXT:", ":{", "UINT", "in [64 - 640]"}) {
        EXPECT_EQ(help.out.find(noise), std::string::npos) << noise << " in\n" << help.out;
    }
    for (const char* named : {"--display NAME", "--memory KB", "--mount X=PATH"}) {
        EXPECT_NE(help.out.find(named), std::string::npos) << named << " in\n" << help.out;
    }
}

TEST(LauncherRefusals, EachNamesAWayThatWorks) {
    // A directory that exists, so the cases using it are refused for their own mistake and not for
    // a missing path.
    const std::string c = std::filesystem::temp_directory_path().string();
    struct Case {
        std::vector<std::string> args;
        const char* way;
    };
    // Each entry pairs a command line with the advice its refusal must contain. "12" is not a
    // drive letter at all, while "q:" is understood as drive Q and refused because only C is
    // mounted, so its message suggests mounting Q.
    const Case cases[] = {
        {{"--no-such-option"}, "prog --help lists the options"},
        {{"--memory", "9999"}, "prog --help lists the options"},
        {{"--display", "terminal", "--keys", "k.txt"}, "or use --display headless"},
        {{"--mount", "C=/no/such/folder"}, "name a directory or a floppy disk image"},
        {{"--mount", c}, "as in --mount C=/some/folder"},
        {{"--mount", "CD=" + c}, "as in C=PATH"},
        {{"--mount", "A=" + c + ","}, "name a directory or disk image after each comma"},
        {{"--mount", "C=" + c, "--drive", "12"}, "as in --drive A"},
        {{"--mount", "C=" + c, "--drive", "q:"}, "mount it with --mount Q=PATH"},
    };
    for (const auto& test_case : cases) {
        std::vector<std::string> args = test_case.args;
        // Built before "prog" is put in front, so the trace shows the option under test and its
        // last value.
        SCOPED_TRACE(args.front() + " " + args.back());
        // The program name goes in first, since launch expects it at argv[0]; taking pointers
        // before this step would leave them dangling.
        args.insert(args.begin(), "prog");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        ::testing::internal::CaptureStderr();
        const int code =
            pc::host::launch(static_cast<int>(argv.size()), argv.data(),
                             {"prog", "a test program", [](pc::Machine&) { return 0; }});
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The exit code alone would not tell one refusal from another, so the text is checked too.
        EXPECT_EQ(code, pc::host::kExitBadUsage);
        EXPECT_NE(said.find(test_case.way), std::string::npos) << said;
    }
}

}  // namespace
