// wingallery end to end on the headless front-end: key scripts drive the menu bar, the
// pull-down menus and the demos, and the screen shows what the library drew.
#include "wingallery/gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "common/dumps.h"
#include "common/key_script.h"
#include "core/machine.h"
#include "headless/headless_frontend.h"
#include "support/files.h"
#include "support/temp_dir.h"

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
    pc::host::HeadlessFrontend frontend(std::get<pc::host::KeyScript>(std::move(parsed)));
    pc::Machine m;
    m.attach(&frontend);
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
    run.standard_output = m.stdout_log();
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
                    25, "Window now 32 x 4"},
        GalleryCase{"PagerEnd",
                    "press Right\npress Enter\npress Down\npress Down\npress Enter\npress End", 20,
                    " This is the end of the text."},
        GalleryCase{"EntryField",
                    "press Right\npress Enter\npress End\npress Enter\ntype \"abc\"\npress Enter",
                    25, "Entry field: ABC"}),
    [](const auto& p) { return std::string(p.param.name); });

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
