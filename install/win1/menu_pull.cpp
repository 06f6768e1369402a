// Pull-down menus: Left and Right end the selection so that the caller can open the
// neighbouring menu; the hiding style draws inactive entries in colours of their own.
#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

namespace detail {

std::optional<int16_t> PullDownLoop::move(uint8_t scan) {
    // The entry was already left, so the menu shows no bar when Left or Right returns.
    if (scan == scan::kLeft) return scan::kLeft;
    if (scan == scan::kRight) return scan::kRight;
    grid_.vertical_move(scan);
    return std::nullopt;
}

}  // namespace detail

namespace {

using namespace detail;

class HideLoop : public PullDownLoop {
  public:
    HideLoop(const TextWindow& w, Menu& m, int16_t scroll_bar, CellColor inactive_bar,
             CellColor inactive_label, CellColor active_bar)
        : PullDownLoop(w, m, scroll_bar, active_bar),
          inactive_bar_(inactive_bar),
          inactive_label_(inactive_label) {}

  protected:
    CellColor bar_color() const override {
        return is_inactive(m_, m_.selected) ? inactive_bar_ : PullDownLoop::bar_color();
    }
    void leave_entry() override {
        const CellColor label = is_inactive(m_, m_.selected) ? inactive_label_ : m_.text_color;
        draw_entry(m_, *m_.items[m_.selected], w_.left + m_.bar_x, w_.top + m_.bar_y, label);
    }

  private:
    CellColor inactive_bar_;
    CellColor inactive_label_;
};

}  // namespace

int16_t _menu_pull_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                         int16_t bright, int16_t back, int16_t blink) {
    return PullDownLoop(w, m, scroll_bar, {fore, bright, back, blink}).run();
}

int16_t _menu_hide_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t c1, int16_t c2,
                         int16_t c3, int16_t c4, int16_t c5, int16_t c6, int16_t c7, int16_t c8,
                         int16_t c9, int16_t c10) {
    // c3 and c4 serve twice: the bar's background on an inactive entry and the inactive
    // label's foreground.
    return HideLoop(w, m, scroll_bar, {c1, c2, c3, c4}, {c3, c4, c5, c6}, {c7, c8, c9, c10}).run();
}

}  // namespace win1
