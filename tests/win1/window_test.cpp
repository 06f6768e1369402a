// Windows: outer rectangles and buffer sizes at the screen's edges, open/close with and without
// restore, nested windows, and what the save/restore failures write.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/conio.h"
#include "screen_test.h"
#include "win1/win1.h"

namespace win1_test {
namespace {

using namespace win1;

struct GeometryCase {
    Rect window;
    Rect outer;
    int outer_cells;
    int inner_cells;
};

class WindowGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometry, OuterRectangleAndBufferSizes) {
    const auto& c = GetParam();
    const auto w =
        _window_create(c.window.left, c.window.top, c.window.right, c.window.bottom, 1, 0);
    EXPECT_EQ(outer_rect(*w), c.outer);
    EXPECT_EQ(outer_buffer_cells(*w), c.outer_cells);
    EXPECT_EQ(inner_buffer_cells(*w), c.inner_cells);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WindowGeometry,
    ::testing::Values(
        // whole screen: 28 x 84 = 2352 cells, more than a screen, so a screen's worth
        GeometryCase{{1, 1, 80, 25}, {1, 1, 80, 25}, 2000, 2000},
        // exactly 25 x 80 = 2000, used as it is
        GeometryCase{{2, 2, 77, 23}, {1, 1, 80, 25}, 2000, 76 * 22},
        GeometryCase{{10, 5, 79, 10}, {9, 4, 80, 12}, 9 * 74, 6 * 70},
        GeometryCase{{4, 3, 77, 3}, {3, 2, 80, 5}, 4 * 78, 74},
        GeometryCase{{3, 3, 76, 22}, {2, 2, 79, 24}, 23 * 78, 20 * 74},
        GeometryCase{{1, 1, 1, 1}, {1, 1, 4, 3}, 4 * 5, 1},
        GeometryCase{{20, 10, 78, 24}, {19, 9, 80, 25}, 18 * 63, 15 * 59},
        // beyond the screen: the outer rectangle goes beyond it too
        GeometryCase{{70, 20, 81, 26}, {69, 19, 84, 28}, 10 * 16, 7 * 12}));

class Windows : public TextScreenTest {
  protected:
    // Over the pattern: a window at `place` opened (restoring or not), `text` written at
    // (x, y) in it, then closed with restore, so that it keeps what it showed.
    std::unique_ptr<TextWindow> closed_with_text(Rect place, bool restore, const char* text, int x,
                                                 int y) {
        fill_pattern();
        auto w = _window_create(place.left, place.top, place.right, place.bottom, 1, 0);
        _window_open(*w, restore ? 1 : 0);
        _spoke(text, static_cast<int16_t>(x), static_cast<int16_t>(y), 2, 1, 1, 0);  // 1Ah
        _window_close(*w, 1);
        return w;
    }
};

TEST_F(Windows, CreateDrawsNothingAndHoldsNoBuffer) {
    fill_pattern();
    const auto before = snapshot();
    const auto w = _window_create(10, 5, 20, 8, 1, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w->is_open, 0);
    // Nothing saved to bring back: an open with restore shows the window blank.
    _window_open(*w, 1);
    for (int x = 10; x <= 20; ++x) EXPECT_EQ(cell(x, 5), (Cell{' ', 0x10})) << "column " << x;
}

TEST_F(Windows, OpenFillsBlanksInTheWindowColourOnly) {
    fill_screen('.', 0x07);
    auto w = _window_create(10, 5, 20, 8, 4, 1);
    _window_open(*w, 1);  // never closed: no contents to bring back, so blank
    EXPECT_EQ(w->is_open, 1);
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            const bool inside = x >= 10 && x <= 20 && y >= 5 && y <= 8;
            EXPECT_EQ(cell(x, y), (inside ? Cell{' ', 0xC0} : Cell{'.', 0x07})) << x << "," << y;
        }
    }
}

TEST_F(Windows, CloseWithRestorePutsBackShadowAndFrameArea) {
    fill_pattern();
    const auto before = snapshot();
    auto w = _window_create(4, 3, 77, 3, 1, 0);
    const auto frame = _frame_create(3, 2, 78, 4, 2, "", 8, 1, 1, 0, 7, 1, 1, 0);
    _window_open(*w, 0);
    _window_shadow(*w, 1);
    _frame_mapping(*frame);
    _spoke("contents", 4, 3, 7, 1, 1, 0);
    _window_close(*w, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w->is_open, 0);
    // The window's own cells were kept for the next open.
    _window_open(*w, 1);
    EXPECT_EQ(row_text(4, 3, 8), "contents");
}

TEST_F(Windows, ReopenWithRestoreBringsBackItsContents) {
    auto w = closed_with_text({10, 5, 20, 6}, true, "saved", 11, 6);
    _window_open(*w, 1);
    EXPECT_EQ(row_text(11, 6, 5), "saved");
    EXPECT_EQ(attr(11, 6), 0x1A);
    EXPECT_EQ(cell(10, 5), (Cell{' ', 0x10}));
    EXPECT_FALSE(w->inner_save);  // given up on opening: no screen outcome shows it
}

TEST_F(Windows, ReopenWithoutRestoreDropsTheContents) {
    auto w = closed_with_text({10, 5, 20, 6}, true, "saved", 11, 6);
    _window_open(*w, 0);
    EXPECT_EQ(row_text(11, 6, 5), "     ");
    _window_close(*w, 1);
    _window_open(*w, 1);  // what was saved at this close: the blank window
    EXPECT_EQ(row_text(11, 6, 5), "     ");
}

TEST_F(Windows, MovedWindowRestoresItsContentsAtTheNewPlace) {
    auto w = closed_with_text({10, 5, 14, 5}, false, "HELLO", 10, 5);
    w->left = 30;
    w->right = 34;
    w->top = w->bottom = 12;
    _window_open(*w, 1);
    EXPECT_EQ(row_text(30, 12, 5), "HELLO");
}

TEST_F(Windows, CloseWithoutRestoreLeavesTheImageForTheNextOpenToSave) {
    fill_screen('.', 0x07);
    auto w = _window_create(10, 5, 20, 6, 1, 0);
    _window_open(*w, 0);
    _spoke("image", 10, 5, 7, 1, 1, 0);
    _window_close(*w, 0);
    EXPECT_EQ(row_text(10, 5, 5), "image");
    _window_open(*w, 0);
    EXPECT_EQ(row_text(10, 5, 5), "     ");
    _window_close(*w, 1);
    EXPECT_EQ(row_text(10, 5, 5), "image");  // the background saved at the second open
    EXPECT_EQ(cell(9, 5), (Cell{'.', 0x07}));
}

TEST_F(Windows, OpeningAnOpenWindowAndClosingAClosedOneChangeNothing) {
    fill_pattern();
    const auto before = snapshot();
    auto w = _window_create(10, 5, 20, 6, 1, 0);
    _window_close(*w, 1);
    EXPECT_EQ(snapshot(), before);
    // That close kept nothing: an open with restore shows a blank window.
    _window_open(*w, 1);
    EXPECT_EQ(row_text(10, 5, 11), std::string(11, ' '));
    _spoke("x", 10, 5, 7, 1, 1, 0);
    _window_open(*w, 0);  // no second fill, no new save of the window's own cells
    EXPECT_EQ(cell(10, 5).ch, 'x');
    _window_close(*w, 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, NestedWindowsClosedInReverseOrderLeaveTheScreenAsItWas) {
    fill_pattern();
    const auto before = snapshot();
    auto a = _window_create(5, 4, 50, 15, 1, 0);
    auto b = _window_create(30, 10, 70, 20, 2, 0);
    auto c = _window_create(1, 1, 80, 25, 3, 1);
    const auto fa = _frame_create(4, 3, 51, 16, 1, "A", 7, 1, 1, 0, 7, 1, 1, 0);
    const auto fb = _frame_create(29, 9, 71, 21, 2, "B", 7, 1, 2, 0, 7, 1, 2, 0);

    _window_open(*a, 0);
    _window_shadow(*a, 1);
    _frame_mapping(*fa);
    const auto with_a = snapshot();
    _window_open(*b, 0);
    _window_shadow(*b, 1);
    _frame_mapping(*fb);
    const auto with_b = snapshot();
    _window_open(*c, 0);
    _window_shadow(*c, 0);  // a whole-screen window has no room for a shadow
    _window_close(*c, 1);
    EXPECT_EQ(snapshot(), with_b);
    _window_close(*b, 1);
    EXPECT_EQ(snapshot(), with_a);
    _window_close(*a, 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Windows, DeleteClosesAnOpenWindowAndReleasesIt) {
    fill_pattern();
    const auto before = snapshot();
    auto w = _window_create(10, 5, 20, 6, 1, 0);
    _window_open(*w, 0);
    _window_delete(w);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(snapshot(), before);
    auto never_opened = _window_create(10, 5, 20, 6, 1, 0);
    _window_delete(never_opened);
    EXPECT_EQ(never_opened, nullptr);
    EXPECT_EQ(snapshot(), before);
}

class WindowFailures : public TextScreenTest, public ::testing::WithParamInterface<Rect> {};

// A window that leaves the screen: its saves and restores fail, each writes its message at the
// cursor, and the operations go on (an open still fills and marks the window open).
TEST_P(WindowFailures, SaveAndRestoreFailuresWriteTheirMessagesAndGoOn) {
    const Rect r = GetParam();
    fill_screen('.', 0x07);
    auto w = _window_create(r.left, r.top, r.right, r.bottom, 1, 0);
    pc::conio::gotoxy(m_, 1, 1);
    _window_open(*w, 0);
    EXPECT_EQ(w->is_open, 1);
    EXPECT_EQ(row_text(1, 1, 18), "Fail to save text.");
    EXPECT_EQ(cell(r.left, r.top), (Cell{' ', 0x10}));
    pc::conio::gotoxy(m_, 1, 2);
    _window_close(*w, 1);
    EXPECT_EQ(w->is_open, 0);
    EXPECT_EQ(row_text(1, 2, 40), "Fail to save windowFail to restore text.");
    pc::conio::gotoxy(m_, 1, 3);
    _window_open(*w, 1);
    EXPECT_EQ(row_text(1, 3, 40), "Fail to save textFail to restore window.");
}

INSTANTIATE_TEST_SUITE_P(OffScreen, WindowFailures,
                         ::testing::Values(Rect{70, 20, 81, 22}, Rect{10, 24, 20, 26}));

TEST_F(Windows, RestoreFailureWritesItsMessage) {
    fill_screen('.', 0x07);
    auto w = _window_create(10, 5, 20, 6, 1, 0);
    _window_open(*w, 0);
    _window_close(*w, 1);
    ASSERT_TRUE(w->inner_save);
    w->left = 75;  // grown past the screen while closed
    w->right = 85;
    pc::conio::gotoxy(m_, 1, 1);
    _window_intern_restore(*w);
    EXPECT_EQ(row_text(1, 1, 22), "Fail to restore window");
    w->outer_save = CellBuffer(10);
    pc::conio::gotoxy(m_, 1, 2);
    _window_extrn_restore(*w);
    EXPECT_EQ(row_text(1, 2, 20), "Fail to restore text");
}

}  // namespace
}  // namespace win1_test
