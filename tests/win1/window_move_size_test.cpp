// Moving and resizing a window from the keyboard: the limits with and without a frame, the
// frame following the window, the screen under it coming back.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

// Window and frame are different types with the same four edges; both are reduced to this one so
// that a test can compare and print them whole.
struct Edges {
    int16_t left, top, right, bottom;
    friend bool operator==(const Edges&, const Edges&) = default;
};

std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "(" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << ")";
}

Edges edges(const TextWindow& w) {
    return {w.left, w.top, w.right, w.bottom};
}
Edges edges(const WindowFrame& f) {
    return {f.left, f.top, f.right, f.bottom};
}

// The edges are the window's own; a framed case has its frame one cell further out on each side.
// SetUp adds the Enter that ends the loop.
struct LoopCase {
    const char* name;
    bool framed;
    Edges start;
    std::vector<Key> keys;  // before Enter
    Edges end;
};

std::ostream& operator<<(std::ostream& os, const LoopCase& c) {
    return os << c.name;
}

// A window opened over a patterned screen, with a marker in its top-left cell, shadowed and
// framed (when asked) as an application shows it.
class WindowLoop : public TextScreenTest, public ::testing::WithParamInterface<LoopCase> {
  protected:
    // The order matters: the background is copied before the window opens, since the tests compare
    // it with the screen after closing. Shadow, frame and marker go on after opening, so the loop
    // under test has to take them along or remove them.
    void SetUp() override {
        const auto& c = GetParam();
        fill_pattern();
        background_ = screen();
        window_ = _window_create(c.start.left, c.start.top, c.start.right, c.start.bottom, 1, 0);
        _window_open(*window_, 0);
        if (c.framed) {
            frame_ = _frame_create(
                static_cast<int16_t>(c.start.left - 1), static_cast<int16_t>(c.start.top - 1),
                static_cast<int16_t>(c.start.right + 1), static_cast<int16_t>(c.start.bottom + 1),
                2, "", 7, 1, 1, 0, 7, 1, 1, 0);
        }
        // With a frame the shadow must start beyond the frame's edge, not the window's, hence the
        // flag.
        _window_shadow(*window_, c.framed ? 1 : 0);
        if (frame_) _frame_mapping(*frame_);
        // Colour 4, bright, on 1 gives the attribute 1Ch that the move test looks for in the
        // window's new top-left cell.
        _cpoke('M', window_->left, window_->top, 4, 1, 1, 0);
        auto keys = c.keys;
        keys.push_back(key::kEnter);
        feed(keys);
    }

    // The frame lies one cell outside the window wherever it went.
    void expect_frame_follows() const {
        // Bare cases never create a frame, so there is nothing to follow.
        if (!frame_) return;
        const Edges w = edges(*window_);
        EXPECT_EQ(edges(*frame_),
                  (Edges{static_cast<int16_t>(w.left - 1), static_cast<int16_t>(w.top - 1),
                         static_cast<int16_t>(w.right + 1), static_cast<int16_t>(w.bottom + 1)}));
        EXPECT_EQ(cell(w.left - 1, w.top - 1).ch, 0xC9);  // the frame drawn at its new place
    }

    std::vector<uint8_t> background_;
    std::unique_ptr<TextWindow> window_;
    std::unique_ptr<WindowFrame> frame_;
};

using MoveLoop = WindowLoop;

// MoveLoop and SizeLoop are two names for the same fixture, which gives each loop its own suite
// and its own list of cases. A bare case passes a null frame, and that selects the wider limits.
TEST_P(MoveLoop, MovesWithinLimits) {
    const auto& c = GetParam();
    EXPECT_EQ(_window_move(*window_, 1, frame_.get()), 13);
    // Keys beyond a limit must still be read and dropped, with Enter the last one taken.
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(edges(*window_), c.end);
    EXPECT_EQ(window_->is_open, 1);
    expect_frame_follows();
    // The contents travel with the window.
    EXPECT_EQ(cell(c.end.left, c.end.top), (Cell{'M', 0x1C}));
    // Taking the window away leaves the screen as it was before it opened.
    _window_close(*window_, 1);
    // This fails if any earlier position left a trace of the window, its frame or its shadow.
    EXPECT_EQ(screen(), background_);
}

// A frame keeps the window within columns 2 to 79 and rows 2 to 24, so that the frame itself stays
// on the screen; a bare window may use 1 to 80 and 1 to 25. A blocked step leaves both opposite
// edges alone, so the size is kept: 60 to 78 with two Rights ends at 61 to 79, not 62 to 79.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLoop,
    ::testing::Values(
        LoopCase{"FramedLeftStopsAtColumnTwo", true, {2, 5, 20, 10}, {key::kLeft}, {2, 5, 20, 10}},
        LoopCase{"BareLeftReachesColumnOne",
                 false,
                 {2, 5, 20, 10},
                 {key::kLeft, key::kLeft},
                 {1, 5, 19, 10}},
        LoopCase{
            "FramedUpStopsAtRowTwo", true, {10, 3, 20, 8}, {key::kUp, key::kUp}, {10, 2, 20, 7}},
        LoopCase{"BareUpReachesRowOne",
                 false,
                 {10, 3, 20, 8},
                 {key::kUp, key::kUp, key::kUp},
                 {10, 1, 20, 6}},
        LoopCase{"FramedRightStopsAtColumn79",
                 true,
                 {60, 5, 78, 10},
                 {key::kRight, key::kRight},
                 {61, 5, 79, 10}},
        LoopCase{"BareRightReachesColumn80",
                 false,
                 {60, 5, 79, 10},
                 {key::kRight, key::kRight},
                 {61, 5, 80, 10}},
        LoopCase{"FramedDownStopsAtRow24",
                 true,
                 {10, 18, 20, 23},
                 {key::kDown, key::kDown},
                 {10, 19, 20, 24}},
        LoopCase{"BareDownReachesRow25",
                 false,
                 {10, 18, 20, 24},
                 {key::kDown, key::kDown},
                 {10, 19, 20, 25}},
        LoopCase{"OtherKeysIgnored",
                 true,
                 {10, 5, 20, 10},
                 {key::kF1, typed('x'), key::kHome, key::kRight, key::kDown},
                 {11, 6, 21, 11}}),
    [](const auto& p) { return std::string(p.param.name); });

using SizeLoop = WindowLoop;

// The lines are passed in because resizing redraws the contents; the marker from SetUp is
// overwritten by the first line.
TEST_P(SizeLoop, ResizesWithinLimits) {
    const auto& c = GetParam();
    const std::array<const char*, 3> lines{"first line", "second", ""};
    EXPECT_EQ(_window_size(*window_, 1, frame_.get(), lines.data(), 7, 1, 1, 0), 13);
    EXPECT_EQ(edges(*window_), c.end);
    expect_frame_follows();
    const Edges w = edges(*window_);
    // Both edges belong to the window, so 10 to 12 is three columns and the top row reads "fir".
    // At 11 columns the ten characters of "first line" are followed by one blank.
    const int width = w.right - w.left + 1;
    // The lines are drawn again from the window's top, cut at its right edge.
    EXPECT_EQ(row_text(w.left, w.top, width), std::string("first line").substr(0, width) +
                                                  std::string(width > 10 ? width - 10 : 0, ' '));
    // From three rows up there is a row past "second", and it must be blank.
    if (w.bottom > w.top + 1) {
        EXPECT_EQ(row_text(w.left, w.top + 2, width), std::string(width, ' '));
    }
    _window_close(*window_, 1);
    EXPECT_EQ(screen(), background_);
}

// The least size is three by three with a frame and two by two without. From columns 10 to 14,
// five Lefts take two steps with a frame and three without. A window already at or below the limit
// is left as it is, never enlarged to it: 10 to 11 framed stays two wide. Growth moves the right
// and bottom edges alone, up to the same limits as moving.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeLoop,
    ::testing::Values(
        LoopCase{"FramedShrinksToThreeColumns",
                 true,
                 {10, 5, 14, 9},
                 std::vector<Key>(5, key::kLeft),
                 {10, 5, 12, 9}},
        LoopCase{"BareShrinksToTwoColumns",
                 false,
                 {10, 5, 14, 9},
                 std::vector<Key>(5, key::kLeft),
                 {10, 5, 11, 9}},
        LoopCase{"FramedShrinksToThreeRows",
                 true,
                 {10, 5, 14, 9},
                 std::vector<Key>(5, key::kUp),
                 {10, 5, 14, 7}},
        LoopCase{"BareShrinksToTwoRows",
                 false,
                 {10, 5, 14, 9},
                 std::vector<Key>(5, key::kUp),
                 {10, 5, 14, 6}},
        LoopCase{"FramedSmallWindowNotShrunk",
                 true,
                 {10, 5, 11, 6},
                 {key::kLeft, key::kUp},
                 {10, 5, 11, 6}},
        LoopCase{
            "BareOneCellNotShrunk", false, {10, 5, 10, 5}, {key::kLeft, key::kUp}, {10, 5, 10, 5}},
        LoopCase{"FramedGrowsToColumn79Row24",
                 true,
                 {70, 20, 77, 22},
                 {key::kRight, key::kRight, key::kRight, key::kDown, key::kDown, key::kDown},
                 {70, 20, 79, 24}},
        LoopCase{"BareGrowsToColumn80Row25",
                 false,
                 {70, 20, 78, 23},
                 {key::kRight, key::kRight, key::kRight, key::kDown, key::kDown, key::kDown},
                 {70, 20, 80, 25}},
        LoopCase{"TopLeftNeverMoves",
                 true,
                 {10, 5, 20, 10},
                 {key::kRight, key::kDown, key::kHome, key::kF1},
                 {10, 5, 21, 11}}),
    [](const auto& p) { return std::string(p.param.name); });

// One key queue serves both loops: the move reads Right and its Esc, the resize Down and the
// second Esc. Esc ends a loop but does not undo it: Right shifts columns 10 to 20 into 11 to 21,
// and Down then takes the bottom from 10 to 11.
TEST_F(TextScreenTest, MoveAndSizeReturnEscape) {
    const auto w = _window_create(10, 5, 20, 10, 1, 0);
    _window_open(*w, 0);
    const std::array<const char*, 1> none{""};
    feed({key::kRight, key::kEsc, key::kDown, key::kEsc});
    EXPECT_EQ(_window_move(*w, 0, nullptr), 27);
    EXPECT_EQ(_window_size(*w, 0, nullptr, none.data(), 7, 0, 0, 0), 27);
    EXPECT_EQ(edges(*w), (Edges{11, 5, 21, 11}));
}

}  // namespace
}  // namespace win1_test
