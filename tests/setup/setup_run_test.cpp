// setup from start to exit on the headless machine: the options screen driven by key scripts,
// CONFIG.QMB byte for byte, the screen, and the way back to text mode and DOS.
#include "setup/setup_run.h"

#include <array>
#include <map>

#include "bios/services.h"
#include "files/dumps.h"
#include "hw/ega_palette.h"
#include "run/run_notes.h"
#include "setup/config_file.h"
#include "setup_fixture.h"
#include "support/setup_picture.h"

namespace setup::test {

pc::Program SetupRun::setup_program_for_tests() {
    return setup::setup_program;
}

namespace {

// Each key pressed while setup polls (after its redraw and tick wait) and held for less than
// the next tick wait, so that it acts exactly once.
std::string keys(std::initializer_list<const char*> names) {
    std::string script;
    for (const char* name : names) script += std::string("wait 300ms\nhold ") + name + " 100ms\n";
    return script;
}

// Waits until setup polls, snaps the screen as it stands, then presses the confirming key.
std::string confirm_with(const char* key) {
    return std::string("wait 300ms\nsnap shown.bin\nhold ") + key + " 100ms\n";
}

// What the screen shows: the current row and the chosen choice of rows 0, 1 and 2.
struct Shown {
    int row;
    Settings settings;
};

// The colour of every label for that state, from the screen's rules: the current row's name
// bright red (5), the chosen choices and the title bright yellow (9), all else light grey (14).
std::map<int, uint8_t> colours_for(const Shown& shown) {
    std::map<int, uint8_t> colours;
    for (const auto& at : pc::test::kSetupLabels) colours[at.label] = 14;
    colours[0] = 9;
    colours[std::array{10, 20, 30, 100, 101}[static_cast<size_t>(shown.row)]] = 5;
    colours[11 + shown.settings.first_switch] = 9;
    colours[21 + shown.settings.level_index] = 9;
    colours[31 + shown.settings.second_switch] = 9;
    return colours;
}

struct RunCase {
    const char* name;
    std::optional<Bytes> before;  // nullopt: no CONFIG.QMB
    std::string script;           // snaps shown.bin just before it confirms
    Shown shown;
    std::optional<Bytes> after;  // nullopt: untouched
};

class SetupRunTest : public SetupRun {
  protected:
    void SetUp() override {
        SetupRun::SetUp();
        write_file("SETUP.15", pc::test::setup_test_picture());
    }

    // After a normal end: text mode with its palette, cleared, both vectors as found.
    void expect_clean_end() {
        EXPECT_EQ(m_->video().mode, 0x03);
        EXPECT_EQ(m_->video().palette, pc::bios::default_palette());
        EXPECT_EQ(m_->get_vector(8), m_->start_vector8());
        EXPECT_EQ(m_->get_vector(9), m_->start_vector9());
    }

    // Runs one case: the screen just before confirming, the file byte for byte, a clean end.
    void run_case(const RunCase& c) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ / "CONFIG.QMB");
        if (c.before) write_file("CONFIG.QMB", *c.before);
        EXPECT_EQ(run(c.script), 0);
        EXPECT_EQ(label_colours("shown.bin"), colours_for(c.shown));
        const std::optional<Bytes> expected = c.after ? c.after : c.before;
        if (expected) {
            EXPECT_EQ(read_file("CONFIG.QMB"), *expected);
        } else {
            EXPECT_FALSE(exists("CONFIG.QMB"));
        }
        expect_clean_end();
    }

    std::map<int, uint8_t> label_colours(const std::string& snap) const {
        const Bytes planes = read_file(snap);
        std::map<int, uint8_t> colours;
        if (planes.size() != 4 * 28000) {
            ADD_FAILURE() << snap << " is not a graphics dump";
            return colours;
        }
        for (const auto& at : pc::test::kSetupLabels) {
            colours[at.label] =
                snapped_pixel(planes, at.x + pc::test::kLabelInkDx, at.y + pc::test::kLabelInkDy);
        }
        return colours;
    }
};

TEST_F(SetupRunTest, KeysChangeTheSettingsAndConfigIsWrittenByteForByte) {
    const std::string enter = confirm_with("Enter");
    const RunCase cases[] = {
        {"zeros, confirm at once", Bytes{0, 0, 0}, enter, {0, {0, 0, 0}}, Bytes{0, 2, 0}},
        {"highest, confirm at once",
         Bytes{1, 10, 1},
         confirm_with("Space"),
         {0, {1, 3, 1}},
         Bytes{1, 10, 1}},
        {"level 3 shows as choice 1", Bytes{0, 3, 0}, enter, {0, {0, 1, 0}}, Bytes{0, 5, 0}},
        {"level 4 shows as choice 1", Bytes{0, 4, 0}, enter, {0, {0, 1, 0}}, Bytes{0, 5, 0}},
        {"level 5 shows as choice 1", Bytes{0, 5, 0}, enter, {0, {0, 1, 0}}, Bytes{0, 5, 0}},
        {"level 8 shows as choice 3", Bytes{0, 8, 0}, enter, {0, {0, 3, 0}}, Bytes{0, 10, 0}},
        {"level 9 shows as choice 3", Bytes{0, 9, 0}, enter, {0, {0, 3, 0}}, Bytes{0, 10, 0}},
        {"one byte", Bytes{1}, enter, {0, {1, 0, 0}}, Bytes{1, 2, 0}},
        {"longer file cut to three",
         Bytes{0, 7, 1, 9, 9, 9},
         enter,
         {0, {0, 2, 1}},
         Bytes{0, 7, 1}},
        {"no file yet", std::nullopt, enter, {0, {0, 0, 0}}, Bytes{0, 2, 0}},
        {"out-of-limit bytes", Bytes{7, 200, 2}, enter, {0, {1, 3, 1}}, Bytes{1, 10, 1}},
        {"up from row 0 to row 4 leaves it alone",
         Bytes{1, 5, 0},
         keys({"Right", "Up"}) + enter,
         {4, {0, 1, 0}},
         std::nullopt},
        {"row 4 without a file writes none",
         std::nullopt,
         keys({"Up"}) + confirm_with("Space"),
         {4, {0, 0, 0}},
         std::nullopt},
        {"row 4: left and right change nothing",
         Bytes{1, 7, 1},
         keys({"Up", "Left", "Right", "Left"}) + enter,
         {4, {1, 2, 1}},
         std::nullopt},
        {"row 1 left wraps to choice 3",
         Bytes{0, 0, 0},
         keys({"Down", "Left"}) + enter,
         {1, {0, 3, 0}},
         Bytes{0, 10, 0}},
        {"row 1 right wraps to choice 0",
         Bytes{0, 10, 0},
         keys({"Down", "Right"}) + enter,
         {1, {0, 0, 0}},
         Bytes{0, 2, 0}},
        {"row 1 right steps one choice",
         Bytes{0, 5, 0},
         keys({"Down", "Right"}) + enter,
         {1, {0, 2, 0}},
         Bytes{0, 7, 0}},
        {"row 2 right toggles",
         Bytes{0, 0, 0},
         keys({"Down", "Down", "Right"}) + enter,
         {2, {0, 0, 1}},
         Bytes{0, 2, 1}},
        {"row 2 left toggles",
         Bytes{0, 0, 1},
         keys({"Down", "Down", "Left"}) + enter,
         {2, {0, 0, 0}},
         Bytes{0, 2, 0}},
        {"row 0 toggles both ways",
         Bytes{0, 0, 0},
         keys({"Left", "Left", "Right"}) + enter,
         {0, {1, 0, 0}},
         Bytes{1, 2, 0}},
        {"row 3 saves, left and right change nothing",
         Bytes{1, 3, 0},
         keys({"Down", "Down", "Down", "Left", "Right"}) + enter,
         {3, {1, 1, 0}},
         Bytes{1, 5, 0}},
        {"down from row 4 wraps to row 0",
         Bytes{0, 0, 0},
         keys({"Down", "Down", "Down", "Down", "Down", "Right"}) + enter,
         {0, {1, 0, 0}},
         Bytes{1, 2, 0}},
        {"other keys are ignored",
         Bytes{1, 2, 1},
         keys({"Esc", "Ctrl", "Ins", "a", "F1", "Tab"}) + enter,
         {0, {1, 0, 1}},
         Bytes{1, 2, 1}},
        {"Enter held at the first poll",
         Bytes{0, 5, 1},
         "snap shown.bin\ndown Enter\n",
         {0, {0, 1, 1}},
         Bytes{0, 5, 1}},
        {"Space held at the first poll",
         Bytes{1, 8, 0},
         "snap shown.bin\ndown Space\n",
         {0, {1, 3, 0}},
         Bytes{1, 10, 0}},
    };
    for (const auto& c : cases) run_case(c);
}

// A held key acts at once, then again after every tick wait. The first wait may end after two
// tick periods, every later one takes three (164.8 ms), so one second of holding acts 7 times
// whatever the timer's phase: never 6 (that needs waits longer than three ticks) nor 8 (that
// needs waits shorter than two). 7 moves of 5 rows end on row 2; 7 steps of 4 choices on
// choice 3; together they tell 7 apart from every other count below 20.
TEST_F(SetupRunTest, AHeldKeyRepeatsAtTheTickWaitsPace) {
    const std::string enter = confirm_with("Enter");
    const RunCase cases[] = {
        {"Down held one second",
         Bytes{0, 0, 0},
         "wait 300ms\nhold Down 1s\n" + enter,
         {2, {0, 0, 0}},
         Bytes{0, 2, 0}},
        {"Right held one second on row 1",
         Bytes{0, 0, 0},
         keys({"Down"}) + "wait 300ms\nhold Right 1s\n" + enter,
         {1, {0, 3, 0}},
         Bytes{0, 10, 0}},
    };
    for (const auto& c : cases) run_case(c);
}

TEST_F(SetupRunTest, ScreenShowsTheCurrentRowAndTheChosenChoices) {
    write_file("CONFIG.QMB", {1, 7, 0});
    const std::string script = "snap first.bin\n" + keys({"Down"}) + "snap down.bin\n" +
                               keys({"Right"}) + "snap right.bin\n" + keys({"Enter"});
    ASSERT_EQ(run(script), 0);
    // Colours: 5 current row, 9 chosen choices and the title, 14 everything else.
    const std::map<int, uint8_t> first = {
        {0, 9},  {10, 5},  {20, 14}, {30, 14}, {100, 14}, {101, 14}, {11, 14},
        {12, 9}, {21, 14}, {22, 14}, {23, 9},  {24, 14},  {31, 9},   {32, 14},
    };
    EXPECT_EQ(label_colours("first.bin"), first);
    auto down = first;
    down[10] = 14;
    down[20] = 5;
    EXPECT_EQ(label_colours("down.bin"), down);
    auto right = down;
    right[23] = 14;
    right[24] = 9;
    EXPECT_EQ(label_colours("right.bin"), right);
    // Outside the labels' cells nothing was drawn.
    const Bytes planes = read_file("right.bin");
    EXPECT_EQ(snapped_pixel(planes, 600, 300), 0);
    // The screen showed setup's palette while it waited, with both handlers in place: the
    // colours its rules name are the ones seen, current row bright red, chosen choices bright
    // yellow, the rest light grey, on black.
    EXPECT_TRUE(frontend_->hooked);
    const auto& palette = frontend_->graphics_palette;
    EXPECT_EQ(pc::ega_rgb(palette[5]), (pc::Rgb{0xFF, 0x00, 0x00}));
    EXPECT_EQ(pc::ega_rgb(palette[9]), (pc::Rgb{0xFF, 0xFF, 0x00}));
    EXPECT_EQ(pc::ega_rgb(palette[14]), (pc::Rgb{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(pc::ega_rgb(palette[0]), (pc::Rgb{0x00, 0x00, 0x00}));
    EXPECT_EQ(read_file("CONFIG.QMB"), (Bytes{1, 10, 0}));
    expect_clean_end();
    EXPECT_EQ(pc::host::screen_text(*m_).find_first_not_of(" \n"), std::string::npos);
}

TEST_F(SetupRunTest, WithoutMemoryItSaysSoAndChangesNothing) {
    // 64 KB fails the first allocation, 144 KB the second.
    for (const unsigned kb : {64u, 144u}) {
        SCOPED_TRACE(kb);
        write_file("CONFIG.QMB", {1, 5, 1});
        EXPECT_EQ(run(keys({"Enter"}), {.memory_kb = kb}), 1);
        EXPECT_EQ(pc::host::screen_text(*m_).substr(0, 25), "NO [1] Memory ERROR !!!  ");
        EXPECT_EQ(record_.stdout_text(), "NO [1] Memory ERROR !!! ");
        expect_clean_end();
        EXPECT_EQ(read_file("CONFIG.QMB"), (Bytes{1, 5, 1}));
    }
    // Just enough memory runs normally.
    EXPECT_EQ(run(keys({"Enter"}), {.memory_kb = 160}), 0);
}

TEST_F(SetupRunTest, MissingPictureFileEndsInTextModeWithAMessage) {
    std::filesystem::remove(dir_ / "SETUP.15");
    write_file("CONFIG.QMB", {1, 5, 1});
    EXPECT_EQ(run(keys({"Enter"})), 1);
    EXPECT_NE(record_.stdout_text().find("SETUP.15"), std::string::npos);
    EXPECT_NE(pc::host::screen_text(*m_).find("SETUP.15 is missing"), std::string::npos);
    expect_clean_end();
    EXPECT_EQ(read_file("CONFIG.QMB"), (Bytes{1, 5, 1}));
}

TEST_F(SetupRunTest, ConfigThatCannotBeWrittenIsReportedAfterTextModeIsBack) {
    write_file("CONFIG.QMB", {1, 5, 1});
    EXPECT_EQ(run(keys({"Enter"}), {.read_only = true}), 1);
    expect_clean_end();
    EXPECT_NE(pc::host::screen_text(*m_).find("CONFIG.QMB could not be written"),
              std::string::npos);
    EXPECT_EQ(read_file("CONFIG.QMB"), (Bytes{1, 5, 1}));
    // Leaving from row 4 writes nothing, so nothing fails.
    EXPECT_EQ(run(keys({"Up", "Enter"}), {.read_only = true}), 0);
    EXPECT_EQ(record_.stdout_text(), "");
}

// A CONFIG.QMB that cannot be read shows as no file at all (the settings start at 0, 0, 0) and
// saving writes those over it, as the program does; on leaving, the launcher's note says that the
// file could not be read and the settings shown were not the file's.
TEST_F(SetupRunTest, ConfigThatCannotBeReadIsSaidOnLeaving) {
    write_file("CONFIG.QMB", {1, 10, 1});
    EXPECT_EQ(run(keys({"Enter"}), {.unreadable = "CONFIG.QMB"}), 0);
    expect_clean_end();
    EXPECT_EQ(read_file("CONFIG.QMB"), (Bytes{0, 2, 0}));
    EXPECT_EQ(record_.stdout_text(), "");
    EXPECT_EQ(pc::host::run_notes(*m_, {}, failed_read_meaning),
              std::vector<std::string>{"C:\\CONFIG.QMB could not be read (C:, " + dir_.string() +
                                       "): Input/output error; the settings shown were not the "
                                       "file's"});
}

}  // namespace
}  // namespace setup::test
