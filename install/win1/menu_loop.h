// The selection loop that every menu style runs: the bar, the optional scroll bar, key reads,
// Enter and Esc, the hot-key search, and leaving an entry. A style supplies its moves, where an
// entry's cell lies, and the colours it draws in.
#pragma once

#include <cstdint>
#include <optional>

#include "win1/win1.h"

namespace win1::detail {

// The texts of an entry, never read past the end of their fields.
int label_length(const MenuItem& item);

// An entry as it looks without the bar: its label in `label_color` at (x, y), then the first
// occurrence of its hot key in the menu's hot-key colour.
void draw_entry(const Menu& m, const MenuItem& item, int x, int y, const CellColor& label_color);

// The column width: the length of entry 0's label, at least 1.
int column_width(const Menu& m);

// Clears the window and draws the column menu from `first`; with a mark colour, the labels of
// entries whose `inactive` is 1 in the whole columns take it.
void map_columns(const TextWindow& w, const Menu& m, const std::optional<CellColor>& mark);

class SelectionLoop {
  public:
    SelectionLoop(const TextWindow& w, Menu& m, int16_t scroll_bar, CellColor bar)
        : w_(w), m_(m), scroll_bar_(scroll_bar), bar_(bar) {}
    virtual ~SelectionLoop() = default;
    SelectionLoop(const SelectionLoop&) = delete;
    SelectionLoop& operator=(const SelectionLoop&) = delete;

    // Reads keys until an entry is chosen (its index), Esc (-1) or a style's own ending.
    int16_t run();

  protected:
    // Before the first bar is drawn.
    virtual void start() {}
    // Before each drawing of the bar; a value ends the loop with it.
    virtual std::optional<int16_t> before_bar() { return std::nullopt; }
    // The move of an extended key, after the current entry was left; a value ends the loop.
    virtual std::optional<int16_t> move(uint8_t scan) = 0;
    // A character other than Enter and Esc; a value ends the loop.
    virtual std::optional<int16_t> character(uint8_t ch) { return hot_key_search(ch); }
    // Puts the bar's cell on entry k of the table, counted from entry 0.
    virtual void place(int k) = 0;
    // The row offset of the bar's cell from the window's top.
    virtual int bar_row() const { return m_.bar_y; }
    virtual CellColor bar_color() const { return bar_; }
    // The bar drawn on the entry a hot key chose.
    virtual CellColor hot_key_bar_color() const { return bar_; }
    // Redraws the selected entry without the bar, before an extended key's move.
    virtual void leave_entry() { draw_entry_plain(m_.selected, m_.bar_x, bar_row()); }

    void draw_bar(const CellColor& color);
    void draw_entry_plain(int k, int x_offset, int y_offset);
    std::optional<int16_t> hot_key_search(uint8_t ch);
    // The scan code of the last key read in this call; none before the first.
    std::optional<uint8_t> last_scan() const { return last_scan_; }

    const TextWindow& w_;
    Menu& m_;
    int n_ = 0;  // entries in the menu

  private:
    int16_t scroll_bar_;
    CellColor bar_;
    std::optional<uint8_t> last_scan_;
};

// The grid of a column menu whose cells are counted from entry 0, and the moves that the
// pull-down and column styles share.
class ColumnGrid {
  public:
    ColumnGrid(const TextWindow& w, Menu& m);
    int rows() const { return rows_; }
    int width() const { return width_; }

    void place(int k);    // the cell of entry k
    void to_first();      // entry 0
    void to_last();       // entry N - 1
    void step_back();     // Up: to the last entry from entry 0, else one entry back
    void step_forward();  // Down: to entry 0 from the last entry, else one entry on
    // Home, PgUp, End, PgDn, Up and Down; false for any other scan code.
    bool vertical_move(uint8_t scan);

  private:
    Menu& m_;
    int rows_;
    int width_;
    int n_;
};

// The pull-down styles: Home and PgUp to entry 0, End and PgDn to the last entry, Up and Down
// with wrap-around, Left and Right end the selection with their scan codes.
class PullDownLoop : public SelectionLoop {
  public:
    PullDownLoop(const TextWindow& w, Menu& m, int16_t scroll_bar, CellColor bar)
        : SelectionLoop(w, m, scroll_bar, bar), grid_(w, m) {}

  protected:
    std::optional<int16_t> move(uint8_t scan) override;
    void place(int k) override { grid_.place(k); }

    ColumnGrid grid_;
};

bool is_inactive(const Menu& m, int k);

}  // namespace win1::detail
