// The demos that the gallery's menus start: each shows one part of the library in a framed,
// shadowed window and takes the window away again before it returns.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "wingallery/gallery_parts.h"

namespace wingallery {

namespace {

using namespace win1;

constexpr CellColor kText{0, 0, 3, 0};    // black on cyan
constexpr CellColor kHot{4, 0, 3, 0};     // red on cyan
constexpr CellColor kBar{7, 1, 1, 0};     // bright white on blue
constexpr CellColor kBorder{7, 1, 3, 0};  // bright white on cyan
constexpr CellColor kTitle{6, 1, 3, 0};   // yellow on cyan

// A framed, shadowed window on the screen for as long as it lives.
class FramedWindow {
  public:
    FramedWindow(int left, int top, int right, int bottom, const char* title)
        : window_(_window_create(i16(left), i16(top), i16(right), i16(bottom), kText.back, 0)),
          frame_(_frame_create(i16(left - 1), i16(top - 1), i16(right + 1), i16(bottom + 1), 2,
                               title, kTitle.fore, kTitle.bright, kTitle.back, kTitle.blink,
                               kBorder.fore, kBorder.bright, kBorder.back, kBorder.blink)) {
        _window_open(*window_, 0);
        _window_shadow(*window_, 1);
        _frame_mapping(*frame_);
    }
    ~FramedWindow() { _window_delete(window_); }
    FramedWindow(const FramedWindow&) = delete;
    FramedWindow& operator=(const FramedWindow&) = delete;

    TextWindow& window() { return *window_; }
    WindowFrame* frame() { return frame_.get(); }

  private:
    static int16_t i16(int v) { return static_cast<int16_t>(v); }
    std::unique_ptr<TextWindow> window_;
    std::unique_ptr<WindowFrame> frame_;
};

// Entries with their pointer table, as an application keeps them.
struct Entries {
    explicit Entries(std::vector<MenuItem> all) : items(std::move(all)) {
        for (const auto& item : items) table.push_back(&item);
        table.push_back(nullptr);
    }
    std::unique_ptr<Menu> menu() const {
        return _menu_create(table.data(), kHot.fore, kHot.bright, kHot.back, kHot.blink, kText.fore,
                            kText.bright, kText.back, kText.blink);
    }
    std::vector<MenuItem> items;
    std::vector<const MenuItem*> table;
};

Entries planets() {
    constexpr std::array kNames{"Mercury",  "Venus",   "Earth", "Mars",   "Jupiter", "Saturn",
                                "Uranus",   "Neptune", "Pluto", "Ceres",  "Eris",    "Haumea",
                                "Makemake", "Sedna",   "Io",    "Europa", "Titan",   "Triton"};
    std::vector<MenuItem> items;
    for (const char* name : kNames) {
        std::string label = std::string(" ") + name;
        label.resize(12, ' ');
        items.push_back(make_menu_item(label, name, 1, name[0]));
    }
    return Entries(std::move(items));
}

std::string chosen_text(const char* what, const Menu& m, int16_t result) {
    if (result < 0) return std::string(what) + ": left with Esc";
    return std::string(what) + ": chose " + m.items[result]->bar_label.data();
}

}  // namespace

void demo_column_menu() {
    // Three columns of six rows, and a last column for the scroll bar.
    const Entries entries = planets();
    // Hints go on the status row before a window opens, so that a window put back shows them.
    show_status("Arrows move and wrap; a letter chooses its entry; Enter chooses, Esc leaves");
    FramedWindow box(20, 6, 56, 11, " Column menu ");
    auto m = entries.menu();
    _menu_mapping(box.window(), *m);
    const int16_t result =
        _menu_roll_fixed(box.window(), *m, 1, kBar.fore, kBar.bright, kBar.back, kBar.blink);
    show_status(chosen_text("Column menu", *m, result));
}

void demo_paged_menu() {
    std::vector<MenuItem> items;
    for (int k = 1; k <= 100; ++k) {
        char label[16];
        std::snprintf(label, sizeof label, " Entry %03d ", k);
        items.push_back(make_menu_item(label, label + 1, 1, '\0'));
    }
    const Entries entries(std::move(items));
    // Three whole columns of eight rows: a page of 24; the last column holds the scroll bar.
    show_status("Arrows, PgUp, PgDn, Home, End scroll 100 entries; Enter chooses, Esc leaves");
    FramedWindow box(22, 7, 55, 14, " Paged menu ");
    auto m = entries.menu();
    _menu_mapping(box.window(), *m);
    const int16_t result =
        _menu_unroll_page(box.window(), *m, 1, kBar.fore, kBar.bright, kBar.back, kBar.blink);
    show_status(chosen_text("Paged menu", *m, result));
}

void demo_menu_size() {
    const Entries entries = planets();
    show_status("Arrows resize the menu's window; Enter or Esc when done");
    FramedWindow box(20, 6, 43, 11, " Menu size ");
    auto m = entries.menu();
    _menu_size(box.window(), 1, *m, box.frame());
    const TextWindow& w = box.window();
    show_status("Menu window now " + std::to_string(w.right - w.left + 1) + " x " +
                std::to_string(w.bottom - w.top + 1));
}

void demo_move_window() {
    show_status("Arrows move the window; it stays on the screen; Enter or Esc when done");
    FramedWindow box(25, 8, 54, 12, " Move me ");
    const std::array<const char*, 4> lines{" The arrow keys move this", " window and its frame.",
                                           " Enter or Esc when done.", ""};
    _window_fixed(box.window(), lines.data(), kText.fore, kText.bright, kText.back, kText.blink);
    _window_move(box.window(), 1, box.frame());
    const TextWindow& w = box.window();
    show_status("Window moved to column " + std::to_string(w.left) + ", row " +
                std::to_string(w.top));
}

void demo_size_window() {
    // The way out comes first: a window made small shows its first lines.
    const std::array<const char*, 5> lines{
        " Enter or Esc when done.", " Up and Left shrink this window,",
        " Down and Right make it larger.", " Its top left corner stays put.", ""};
    show_status("Arrows move the bottom and right edges; Enter or Esc when done");
    // As wide as its longest line and one blank, as tall as its lines.
    FramedWindow box(25, 8, 25 + 33 - 1, 8 + 4 - 1, " Size me ");
    _window_size(box.window(), 1, box.frame(), lines.data(), kText.fore, kText.bright, kText.back,
                 kText.blink);
    const TextWindow& w = box.window();
    show_status("Window now " + std::to_string(w.right - w.left + 1) + " x " +
                std::to_string(w.bottom - w.top + 1));
}

void demo_pager() {
    show_status("Up, Down, PgUp, PgDn, Home and End page the text; Enter or Esc when done");
    constexpr int kLeft = 6, kRight = 75;
    FramedWindow box(kLeft, 4, kRight, 21, " Pager ");
    // The text as rows as wide as the window less its scroll bar column.
    const std::vector<std::string> rows = wrap_lines(pager_lines(), kRight - kLeft);
    std::vector<const char*> list;
    for (const auto& row : rows) list.push_back(row.c_str());
    list.push_back("");
    _window_page(box.window(), list.data(), kText.fore, kText.bright, kText.back, kText.blink);
    show_status("Pager closed");
}

void demo_entry_field() {
    show_status("Typing replaces the text; Ins inserts, Del deletes; Enter keeps it, Esc leaves");
    FramedWindow box(15, 9, 64, 12, " Entry field ");
    _spoke(" Type a directory name; Enter keeps it.", 15, 10, kText.fore, kText.bright, kText.back,
           kText.blink);
    std::array<char, 41> text{"GAMES"};
    const int16_t result = _window_entry(box.window(), text.data(), 7, 1, 1, 0, 1, 3,
                                         static_cast<int16_t>(text.size()));
    CursorOff();
    show_status(result == 0 ? std::string("Entry field: ") + text.data()
                            : std::string("Entry field: left with Esc"));
}

}  // namespace wingallery
