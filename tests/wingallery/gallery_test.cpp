// wingallery end to end on the headless front-end: key scripts drive the menu bar, the
// pull-down menus and the demos, and the screen shows what the library drew.
#include "wingallery/gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/key_script.h"
#include "core/machine.h"
#include "files/dumps.h"
#include "headless/headless_frontend.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "wingallery/gallery_parts.h"

namespace {

struct GalleryRun {
    int exit_code = -1;  // 124 when the script ended while the gallery waits for a key
    std::vector<std::string> rows;
    std::string standard_output;
};

// The screen rows are those of a snapshot taken when the gallery waits after the last key:
// a run stopped there unwinds through the demos, which take their windows away.
GalleryRun run_gallery(const std::string& script) {
    const pc::test::TempDir dir("wingallery");
    const std::string snapshot = (dir / "snap.txt").string();
    auto parsed = pc::host::parse_key_script(script + "\nsnap " + snapshot);
    EXPECT_TRUE(std::holds_alternative<pc::host::KeyScript>(parsed)) << script;
    pc::host::HeadlessFrontend frontend(std::get<pc::host::KeyScript>(std::move(parsed)),
                                        std::filesystem::path{}, pc::host::dump_screen);
    pc::host::RunRecord record;
    pc::Machine m;
    m.attach(&frontend);
    m.record_to(&record);
    GalleryRun run;
    try {
        run.exit_code = m.run(wingallery::program);
    } catch (const pc::MachineStop& stop) {
        run.exit_code = stop.code;
    }
    std::string text = pc::test::read_file(snapshot);
    if (text.empty()) text = pc::host::screen_text(m);  // the gallery ended before the snapshot
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        run.rows.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    run.standard_output = record.stdout_text();
    m.attach(nullptr);
    return run;
}

struct GalleryCase {
    const char* name;
    const char* script;
    int row;           // 1-based screen row that must show `text`
    const char* text;  // anywhere in the row; with a leading '^', at its start
};

std::ostream& operator<<(std::ostream& os, const GalleryCase& c) {
    return os << c.name;
}

class Gallery : public ::testing::TestWithParam<GalleryCase> {};

TEST_P(Gallery, ShowsWhatTheKeysAskFor) {
    const auto& c = GetParam();
    const GalleryRun run = run_gallery(c.script);
    EXPECT_EQ(run.exit_code, 124);  // still running, waiting for the next key
    ASSERT_EQ(run.rows.size(), 25u);
    const std::string& row = run.rows[static_cast<size_t>(c.row - 1)];
    const std::string text = c.text;
    if (text.starts_with('^')) {
        EXPECT_TRUE(row.starts_with(text.substr(1))) << "row " << c.row << ": " << row;
    } else {
        EXPECT_NE(row.find(text), std::string::npos) << "row " << c.row << ": " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gallery,
    ::testing::Values(
        GalleryCase{"MenuBarAtTop", "wait 100ms", 1, " Menus  Windows  Colours  Pattern  Exit "},
        GalleryCase{"EnterOpensPullDown", "press Enter", 3, "│ Column menu  │"},
        GalleryCase{"RightOpensNextPullDown", "press Enter\npress Right", 4, "│ Size a window  │"},
        GalleryCase{"LeftFromFirstWrapsToLast", "press Enter\npress Left", 3, "Leave the gallery"},
        GalleryCase{"HotKeyOnBarOpensItsMenu", "type \"p\"", 6, "Solid"},
        GalleryCase{"ColumnMenuHotKey", "press Enter\npress Enter\ntype \"j\"", 25,
                    "Column menu: chose Jupiter"},
        GalleryCase{"ColumnMenuWrapsLeft", "press Enter\npress Enter\npress Left\npress Enter", 25,
                    "Column menu: chose Triton"},
        GalleryCase{"PagedMenuEnd", "press Enter\npress Down\npress Enter\npress End\npress Enter",
                    25, "Paged menu: chose Entry 100"},
        GalleryCase{"PagedMenuPageDown",
                    "press Enter\npress Down\npress Enter\npress PgDn\npress Down\npress Enter", 25,
                    "Paged menu: chose Entry 026"},
        GalleryCase{"InactiveColourStopsTheBar",
                    "press Right\npress Right\npress Enter\npress Down\npress Down\npress Down\n"
                    "press Enter",
                    25, "Red is not available"},
        GalleryCase{"ActiveColourChosen",
                    "press Right\npress Right\npress Enter\npress Down\npress Enter", 25,
                    "Desktop colour: Green"},
        GalleryCase{"PatternSkipsInactive",
                    "press End\npress Left\npress Enter\npress Down\npress Down\npress Down\n"
                    "press Enter",
                    25, "Desktop pattern: Blank"},
        GalleryCase{"MoveWindow",
                    "press Right\npress Enter\npress Enter\npress Right\npress Right\npress Right\n"
                    "press Down\npress Enter",
                    25, "Window moved to column 28, row 9"},
        GalleryCase{"MoveWindowShowsItThere",
                    "press Right\npress Enter\npress Enter\npress Right\npress Right\npress Down",
                    10, "^▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒║ window and its frame."},
        GalleryCase{"SizeWindow",
                    "press Right\npress Enter\npress Down\npress Enter\npress Right\npress Right\n"
                    "press Up\npress Enter",
                    25, "Window now 35 x 3"},
        GalleryCase{"SizeWindowFitsItsText", "press Right\npress Enter\npress Down\npress Enter", 9,
                    "║ Up and Left shrink this window, ║"},
        // Shrunk as far as it goes, the window still shows how to leave it.
        GalleryCase{"SmallSizeWindowShowsTheWayOut",
                    "press Right\npress Enter\npress Down\npress Enter\npress Up\npress Up\n"
                    "press Up\npress Up",
                    8, "║ Enter or Esc when done."},
        // Each demo's hint says how to leave it.
        GalleryCase{"PagedMenuHintSaysHowToLeave", "press Enter\npress Down\npress Enter", 25,
                    "Esc leaves"},
        GalleryCase{"MoveHintSaysHowToLeave", "press Right\npress Enter\npress Enter", 25,
                    "Enter or Esc when done"},
        GalleryCase{"SizeHintSaysHowToLeave", "press Right\npress Enter\npress Down\npress Enter",
                    25, "Enter or Esc when done"},
        GalleryCase{"EntryFieldHintSaysHowToLeave",
                    "press Right\npress Enter\npress End\npress Enter", 25, "Esc leaves"},
        GalleryCase{"EntryFieldHasItsOwnHint", "press Right\npress Enter\npress End\npress Enter",
                    25, "^ Typing replaces the text"},
        GalleryCase{"ColumnMenuHintSaysALetterChooses", "press Enter\npress Enter", 25,
                    "a letter chooses its entry"},
        GalleryCase{"BarHintAgainAfterEscFromAPullDown", "press Enter\npress Esc", 25,
                    "^ Left/Right: menus"},
        GalleryCase{"PagerEnd",
                    "press Right\npress Enter\npress Down\npress Down\npress Enter\npress End", 20,
                    " This is the end of the text."},
        GalleryCase{"EntryField",
                    "press Right\npress Enter\npress End\npress Enter\ntype \"abc\"\npress Enter",
                    25, "Entry field: ABC"}),
    [](const auto& p) { return std::string(p.param.name); });

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The characters of one UTF-8 row from `from` (0-based) for `count`, as UTF-8 again.
std::string columns(const std::string& row, size_t from, size_t count) {
    std::string out;
    size_t column = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
        if (starts && i > 0) ++column;
        if (column >= from + count) break;
        if (column >= from) out += row[i];
    }
    return out;
}

TEST(GalleryPager, WrapsToTheWidthKeepingEveryWord) {
    constexpr size_t kWidth = 69;
    std::string source;
    for (auto line = wingallery::pager_lines(); line[0][0] != '\0'; ++line) {
        source += std::string(line[0]) + "\n";
    }
    const auto rows = wingallery::wrap_lines(wingallery::pager_lines(), kWidth);
    std::string shown;
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), kWidth) << row;
        shown += row + "\n";
    }
    EXPECT_EQ(words_of(shown), words_of(source));
    EXPECT_GT(rows.size(), static_cast<size_t>(std::count(source.begin(), source.end(), '\n')));
}

std::string trimmed_right(const std::string& row) {
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

bool is_heading(const std::string& row) {
    return std::none_of(row.begin(), row.end(), [](char c) { return std::islower(c) != 0; });
}

// The pager's rows as its window shows them: each paragraph filled row by row, so that no row
// could have taken the first word of the row after it, and no word in the column beside the
// scroll bar.
TEST(GalleryPager, FillsEachRowAndLeavesAColumnBeforeTheScrollBar) {
    constexpr size_t kWidth = 69;  // the window's columns less the scroll bar's
    const auto rows = wingallery::wrap_lines(wingallery::pager_lines(), kWidth);
    ASSERT_FALSE(rows.empty());
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(rows[k]);
        EXPECT_EQ(rows[k].front(), ' ');
        EXPECT_EQ(rows[k].back(), ' ');
        if (k + 1 == rows.size()) break;
        const std::string row = trimmed_right(rows[k]), next = trimmed_right(rows[k + 1]);
        // A heading, a blank row and the row after either stand on their own.
        if (row.empty() || next.empty() || is_heading(row) || is_heading(next)) continue;
        const std::string first_word = words_of(next).front();
        EXPECT_GT(row.size() + 1 + first_word.size(), kWidth - 1)
            << "'" << first_word << "' would fit on the row before it";
    }
}

TEST(GalleryPager, WrapsOneParagraph) {
    struct Case {
        const char* text;
        size_t width;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {" ", 8, {"        "}},
        {"one two three", 12, {" one two    ", " three      "}},
        {"one two three", 11, {" one two   ", " three     "}},
        {"ab cd", 7, {" ab cd "}},
        {"abcdefghij k", 6, {" abcd ", " efgh ", " ij k "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(wingallery::wrap_paragraph(c.text, c.width), c.rows);
    }
}

// At every position of the pager each row of its window shows one line of the text, whole,
// and nothing of the lines shown there before.
TEST(GalleryPager, ShowsWholeLinesAtEveryPosition) {
    constexpr size_t kLeft = 6, kTop = 4, kWidth = 69, kHeight = 18;
    const auto rows = wingallery::wrap_lines(wingallery::pager_lines(), kWidth);
    const size_t last = rows.size() - kHeight + 1;
    const std::string dir = ::testing::TempDir() + "pager_positions/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Down to the end, then PgUp back to the top: every position, reached both ways.
    std::string script = "press Right\npress Enter\npress Down\npress Down\npress Enter\n";
    std::vector<size_t> firsts;
    for (size_t first = 0; first <= last; ++first) {
        script += "snap " + dir + std::to_string(firsts.size()) + ".txt\npress Down\n";
        firsts.push_back(first);
    }
    for (size_t first = last; first > 0;) {
        first = first > kHeight ? first - kHeight : 0;
        script += "press PgUp\nsnap " + dir + std::to_string(firsts.size()) + ".txt\n";
        firsts.push_back(first);
    }
    run_gallery(script);
    for (size_t k = 0; k < firsts.size(); ++k) {
        std::ifstream in(dir + std::to_string(k) + ".txt");
        std::vector<std::string> screen;
        for (std::string line; std::getline(in, line);) screen.push_back(line);
        ASSERT_EQ(screen.size(), 25u) << k;
        for (size_t r = 0; r < kHeight; ++r) {
            const size_t line = firsts[k] + r;
            const std::string expected = line < rows.size() ? rows[line] : std::string(kWidth, ' ');
            EXPECT_EQ(columns(screen[kTop - 1 + r], kLeft - 1, kWidth), expected)
                << "position " << firsts[k] << ", row " << r;
        }
    }
}

TEST(GalleryExit, LeaveFromTheExitMenu) {
    const GalleryRun run = run_gallery("press End\npress Enter\npress Enter");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_output, "wingallery ended.\r\n");
    EXPECT_EQ(run.rows[0], std::string(80, ' '));  // the screen cleared behind it
}

TEST(GalleryExit, EscOnTheMenuBar) {
    EXPECT_EQ(run_gallery("press Enter\npress Esc\npress Esc").exit_code, 0);
}

}  // namespace
