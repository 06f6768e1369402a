// Column menu selection: the bar moves over a grid of entries that all fit the window, and
// wraps at the ends.
#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

namespace {

using namespace detail;

class RollLoop : public SelectionLoop {
  public:
    RollLoop(const TextWindow& w, Menu& m, int16_t scroll_bar, CellColor bar)
        : SelectionLoop(w, m, scroll_bar, bar), grid_(w, m) {}

  protected:
    void place(int k) override { grid_.place(k); }

    std::optional<int16_t> move(uint8_t scan) override {
        if (grid_.vertical_move(scan)) return std::nullopt;
        const int rows = grid_.rows();
        const int width = grid_.width();
        if (scan == scan::kLeft) {
            // Same row, previous column; from entry 0 round to the last entry.
            if (m_.selected == 0) {
                grid_.to_last();
            } else if (m_.selected - rows >= 0) {
                m_.selected = static_cast<int16_t>(m_.selected - rows);
                m_.bar_x = static_cast<int16_t>(m_.bar_x - width);
            }
        } else if (scan == scan::kRight) {
            if (m_.selected >= n_ - 1) {
                grid_.to_first();
            } else if (m_.selected + rows < n_) {
                m_.selected = static_cast<int16_t>(m_.selected + rows);
                m_.bar_x = static_cast<int16_t>(m_.bar_x + width);
            }
        }
        return std::nullopt;
    }

  private:
    ColumnGrid grid_;
};

}  // namespace

int16_t _menu_roll_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                         int16_t bright, int16_t back, int16_t blink) {
    return RollLoop(w, m, scroll_bar, {fore, bright, back, blink}).run();
}

}  // namespace win1
