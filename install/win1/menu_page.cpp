// Paged column menu: the window shows a page of entries from `first`; the bar moves over the
// page, and the page scrolls by an entry, a column or a whole page when the bar would leave it.
#include <algorithm>
#include <array>

#include "win1/menu_loop.h"
#include "win1/window_limits.h"

namespace win1 {

namespace {

using namespace detail;

class PageLoop : public SelectionLoop {
  public:
    PageLoop(const TextWindow& w, Menu& m, int16_t scroll_bar, CellColor bar)
        : SelectionLoop(w, m, scroll_bar, bar),
          rows_(std::max(w.bottom - w.top + 1, 1)),
          width_(column_width(m)),
          // A window narrower than one column still pages by one column.
          columns_(std::max((w.right - w.left + 1) / width_, 1)),
          page_(columns_ * rows_) {}

  protected:
    // No hot keys in this style: other characters are ignored.
    std::optional<int16_t> character(uint8_t) override { return std::nullopt; }

    // The hot-key marking comes back only when the page is redrawn.
    void leave_entry() override {
        const MenuItem& item = *m_.items[m_.selected];
        std::array<char, 61> label{};
        std::copy_n(item.label.begin(), label_length(item), label.begin());
        const CellColor& c = m_.text_color;
        _spoke(label.data(), static_cast<int16_t>(w_.left + m_.bar_x),
               static_cast<int16_t>(w_.top + m_.bar_y), c.fore, c.bright, c.back, c.blink);
    }

    // The cell of entry k counted from the page's first entry.
    void place(int k) override {
        const int on_page = k - m_.first;
        m_.bar_x = static_cast<int16_t>(on_page / rows_ * width_);
        m_.bar_y = static_cast<int16_t>(on_page % rows_);
    }

    std::optional<int16_t> move(uint8_t scan) override {
        switch (scan) {
            case scan::kHome:
                home();
                break;
            case scan::kPgUp:
                page_up();
                break;
            case scan::kPgDn:
                page_down();
                break;
            case scan::kEnd:
                end();
                break;
            case scan::kLeft:
                left();
                break;
            case scan::kRight:
                right();
                break;
            case scan::kUp:
                up();
                break;
            case scan::kDown:
                down();
                break;
            default:
                break;
        }
        return std::nullopt;
    }

  private:
    // The moves work on plain ints and are written back at the end of each one.
    void load() {
        first_ = m_.first;
        selected_ = m_.selected;
        x_ = m_.bar_x;
        y_ = m_.bar_y;
    }
    void store(bool redraw) {
        m_.first = static_cast<int16_t>(first_);
        m_.selected = static_cast<int16_t>(selected_);
        m_.bar_x = static_cast<int16_t>(x_);
        m_.bar_y = static_cast<int16_t>(y_);
        if (redraw) _menu_mapping(w_, m_);
    }
    // Selected becomes the last entry, at its cell counted from first.
    void to_last_on_page() {
        selected_ = n_ - 1;
        const int q = (n_ - first_) / rows_;
        y_ = (n_ - first_) - rows_ * q - 1;
        x_ = q * width_;
        if (y_ < 0) {
            y_ = rows_ - 1;
            x_ = (q - 1) * width_;
        }
    }

    void home() {
        load();
        first_ = selected_ = x_ = y_ = 0;
        store(true);
    }
    void page_up() {
        load();
        if (first_ - page_ < 0) return home();
        selected_ -= page_;
        first_ -= page_;
        store(true);
    }
    void page_down() {
        load();
        if (selected_ + page_ < n_) {
            selected_ += page_;
            first_ += page_;
        } else {
            // The selected entry moves to the top left cell.
            first_ = selected_;
            x_ = y_ = 0;
        }
        store(true);
    }
    void end() {
        load();
        if (n_ > page_) {
            first_ = n_ - page_;
            selected_ = n_ - 1;
            y_ = rows_ - 1;
            x_ = (columns_ - 1) * width_;
            return store(true);
        }
        to_last_on_page();
        store(false);
    }
    void left() {
        load();
        if (selected_ - rows_ >= first_) {
            selected_ -= rows_;
            x_ -= width_;
            return store(false);
        }
        if (first_ - rows_ < 0) return home();
        selected_ -= rows_;
        first_ -= rows_;
        store(true);
    }
    void right() {
        load();
        if (n_ <= first_ + page_) {
            // The last entry is on the page.
            if (selected_ + rows_ < n_) {
                selected_ += rows_;
                x_ += width_;
            } else {
                to_last_on_page();
            }
            return store(false);
        }
        if (selected_ + rows_ < first_ + page_) {
            selected_ += rows_;
            x_ += width_;
            return store(false);
        }
        // The bar is in the last whole column and the entry to its right is off the page.
        if (selected_ + rows_ < n_) {
            selected_ += rows_;
        } else {
            // The last entry lies in the bar's column, above its old row.
            y_ += (n_ - 1 - selected_) - rows_;
            selected_ = n_ - 1;
        }
        first_ += rows_;
        store(true);
    }
    void up() {
        load();
        if (y_ > 0) {
            --selected_;
            --y_;
            return store(false);
        }
        if (first_ > 0) {
            // The page scrolls back by one entry; the bar keeps its cell.
            --selected_;
            --first_;
            return store(true);
        }
        if (selected_ != first_) {
            --selected_;
            x_ -= width_;
            y_ = rows_ - 1;
        }
        store(false);
    }
    void down() {
        load();
        if (selected_ >= n_ - 1) return;
        ++selected_;
        if (y_ < rows_ - 1) {
            ++y_;
            return store(false);
        }
        if (n_ - first_ > page_) {
            // Entries follow the page: it scrolls on by one entry.
            ++first_;
            return store(true);
        }
        y_ = 0;
        x_ += width_;
        store(false);
    }

    const int rows_;
    const int width_;
    const int columns_;
    const int page_;
    int first_ = 0;
    int selected_ = 0;
    int x_ = 0;
    int y_ = 0;
};

}  // namespace

int16_t _menu_unroll_page(const TextWindow& w, Menu& m, int16_t scroll_bar, int16_t fore,
                          int16_t bright, int16_t back, int16_t blink) {
    return PageLoop(w, m, scroll_bar, {fore, bright, back, blink}).run();
}

}  // namespace win1
