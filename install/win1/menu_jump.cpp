// Pull-down menu whose bar passes over inactive entries, and its drawing with such entries in a
// mark colour.
#include "console/console.h"
#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

namespace {

using namespace detail;

class JumpLoop : public PullDownLoop {
  public:
    using PullDownLoop::PullDownLoop;

  protected:
    std::optional<int16_t> before_bar() override {
        // At most N entries are examined; after N steps the bar is back where it began.
        const bool backward =
            last_scan() == scan::kUp || last_scan() == scan::kEnd || last_scan() == scan::kPgDn;
        for (int tries = 1; is_inactive(m_, m_.selected);) {
            backward ? grid_.step_back() : grid_.step_forward();
            if (++tries > n_) return wait_without_bar();
        }
        return std::nullopt;
    }

  private:
    // Every entry inactive: only Esc, Left and Right mean something.
    static int16_t wait_without_bar() {
        for (;;) {
            const int key = console::bioskey(0);
            if (key_char(key) == kEsc) return -1;
            if (key_char(key) != 0) continue;
            if (key_scan(key) == scan::kLeft) return scan::kLeft;
            if (key_scan(key) == scan::kRight) return scan::kRight;
        }
    }
};

}  // namespace

void _menu_jump_mapping(const TextWindow& w, const Menu& m, int16_t mark_fore, int16_t mark_bright,
                        int16_t mark_back, int16_t mark_blink) {
    map_columns(w, m, CellColor{mark_fore, mark_bright, mark_back, mark_blink});
}

int16_t _menu_jump_fixed(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                         int16_t bright, int16_t back, int16_t blink) {
    return JumpLoop(w, m, scroll_bar, {fore, bright, back, blink}).run();
}

}  // namespace win1
