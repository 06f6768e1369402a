// The rule-less menu bar: entries side by side on the window's top row, each as wide as its
// label.
#include <algorithm>

#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

namespace {

using namespace detail;

class NoRuleLoop : public SelectionLoop {
  public:
    using SelectionLoop::SelectionLoop;

  protected:
    void start() override { _menu_norule_mapping(w_, m_); }

    // The bar is always on the window's top row; bar_y is not used.
    int bar_row() const override { return 0; }

    // Entry k starts after the labels of the entries before it.
    void place(int k) override { m_.bar_x = static_cast<int16_t>(offset_of(k)); }

    std::optional<int16_t> move(uint8_t scan) override {
        switch (scan) {
            case scan::kHome:
            case scan::kPgUp:
                select(0, 0);
                break;
            case scan::kEnd:
            case scan::kPgDn:
                to_last();
                break;
            case scan::kUp:
            case scan::kLeft:
                if (m_.selected <= 0) {
                    to_last();
                } else {
                    select(m_.selected - 1, m_.bar_x - length(m_.selected - 1));
                }
                break;
            case scan::kDown:
            case scan::kRight:
                if (m_.selected >= n_ - 1) {
                    select(0, 0);
                } else {
                    select(m_.selected + 1, m_.bar_x + length(m_.selected));
                }
                break;
            default:
                break;
        }
        return std::nullopt;
    }

  private:
    int length(int k) const { return label_length(*m_.items[k]); }
    int offset_of(int k) const {
        int x = 0;
        for (int i = 0; i < k; ++i) x += length(i);
        return x;
    }
    void select(int k, int bar_x) {
        m_.selected = static_cast<int16_t>(k);
        m_.bar_x = static_cast<int16_t>(bar_x);
    }
    void to_last() { select(n_ - 1, offset_of(n_ - 1)); }
};

}  // namespace

void _menu_norule_mapping(const TextWindow& w, const Menu& m) {
    // Not cut at the window's right edge; the window's other rows are not touched.
    int x = w.left;
    for (int i = std::max<int>(m.first, 0); i < m.item_count; ++i) {
        const MenuItem& item = *m.items[i];
        draw_entry(m, item, x, w.top, m.text_color);
        x += label_length(item);
    }
}

int16_t _menu_no_rule(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                      int16_t bright, int16_t back, int16_t blink) {
    return NoRuleLoop(w, m, scroll_bar, {fore, bright, back, blink}).run();
}

}  // namespace win1
