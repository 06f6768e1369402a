// The menu bar across the top and the pull-down menus under its entries. Left and Right in an
// open pull-down close it and open the neighbouring one, as the pull-down results 75 and 77 are
// meant for.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "wingallery/gallery_parts.h"

namespace wingallery {

namespace {

using namespace win1;

constexpr CellColor kBarText{0, 0, 7, 0};    // black on light grey
constexpr CellColor kBarHot{4, 0, 7, 0};     // red on light grey
constexpr CellColor kSelection{7, 1, 2, 0};  // bright white on green
constexpr CellColor kFrame{0, 0, 7, 0};
constexpr CellColor kInactiveMark{0, 1, 7, 0};  // dark grey on light grey
constexpr int16_t kPullBack = 7;

constexpr int16_t kLeftKey = 75;
constexpr int16_t kRightKey = 77;

enum class Style { plain, hide_inactive, skip_inactive };

struct PullDownPlan {
    const char* title;
    char hotkey;
    Style style;
    std::vector<MenuItem> entries;
};

// Entry texts padded to one width, with the bar over the words only.
MenuItem entry(const std::string& words, char hotkey, int16_t inactive, size_t width) {
    std::string label = " " + words;
    label.resize(width, ' ');
    return make_menu_item(label, words, 1, hotkey, inactive);
}

std::vector<MenuItem> entries(std::initializer_list<std::pair<const char*, char>> words,
                              std::initializer_list<int16_t> inactive = {}) {
    size_t width = 0;
    for (const auto& [text, hot] : words) width = std::max(width, std::string(text).size() + 3);
    std::vector<MenuItem> out;
    auto flag = inactive.begin();
    for (const auto& [text, hot] : words) {
        const int16_t value = flag != inactive.end() ? *flag++ : int16_t{0};
        out.push_back(entry(text, hot, value, width));
    }
    return out;
}

// Every pull-down menu of the bar, in bar order.
std::vector<PullDownPlan> pull_down_plans() {
    std::vector<PullDownPlan> plans;
    plans.push_back({"Menus", 'M', Style::plain,
                     entries({{"Column menu", 'C'}, {"Paged menu", 'P'}, {"Menu size", 'S'}})});
    plans.push_back({"Windows", 'W', Style::plain,
                     entries({{"Move a window", 'M'},
                              {"Size a window", 'S'},
                              {"Pager", 'P'},
                              {"Entry field", 'E'}})});
    // Red and Magenta are unavailable: shown in colours of their own, the bar stops on them.
    plans.push_back({"Colours", 'C', Style::hide_inactive,
                     entries({{"Blue", 'B'},
                              {"Green", 'G'},
                              {"Cyan", 'C'},
                              {"Red", 'R'},
                              {"Magenta", 'M'},
                              {"Black", 'k'}},
                             {0, 0, 0, 1, 1, 0})});
    // Solid and Dots are unavailable and skipped; Solid is marked, Dots looks ordinary.
    plans.push_back({"Pattern", 'P', Style::skip_inactive,
                     entries({{"Light shade", 'L'},
                              {"Medium shade", 'M'},
                              {"Dark shade", 'D'},
                              {"Solid", 'S'},
                              {"Dots", 'o'},
                              {"Blank", 'B'}},
                             {0, 0, 0, 1, 2, 0})});
    plans.push_back(
        {"Exit", 'x', Style::plain, entries({{"Leave the gallery", 'L'}, {"Stay", 'S'}})});
    return plans;
}

// A pull-down menu with its entries, pointer table and Menu, kept for the whole run so that
// each one opens with the bar where it was left.
struct PullDown {
    explicit PullDown(PullDownPlan s) : plan(std::move(s)) {
        for (const auto& item : plan.entries) table.push_back(&item);
        table.push_back(nullptr);
        menu = _menu_create(table.data(), kBarHot.fore, kBarHot.bright, kBarHot.back, kBarHot.blink,
                            kBarText.fore, kBarText.bright, kBarText.back, kBarText.blink);
    }
    PullDown(const PullDown&) = delete;
    PullDown& operator=(const PullDown&) = delete;

    PullDownPlan plan;
    std::vector<const MenuItem*> table;
    std::unique_ptr<Menu> menu;
};

class MenuBar {
  public:
    explicit MenuBar(Desktop& desktop) : desktop_(desktop) {
        for (auto& plan : pull_down_plans()) {
            pull_downs_.push_back(std::make_unique<PullDown>(std::move(plan)));
        }
        for (const auto& p : pull_downs_) {
            const std::string label = std::string(" ") + p->plan.title + " ";
            bar_items_.push_back(make_menu_item(label, p->plan.title, 1, p->plan.hotkey));
        }
        for (const auto& item : bar_items_) bar_table_.push_back(&item);
        bar_table_.push_back(nullptr);
        bar_menu_ = _menu_create(bar_table_.data(), kBarHot.fore, kBarHot.bright, kBarHot.back,
                                 kBarHot.blink, kBarText.fore, kBarText.bright, kBarText.back,
                                 kBarText.blink);
        bar_window_ = _window_create(1, kBarRow, 80, kBarRow, kBarText.back, 0);
    }

    void run() {
        _window_open(*bar_window_, 0);
        show_bar_hint();
        for (;;) {
            const int16_t chosen =
                _menu_no_rule(*bar_window_, *bar_menu_, 0, kSelection.fore, kSelection.bright,
                              kSelection.back, kSelection.blink);
            if (chosen < 0) break;
            if (!pull_down_from(chosen)) break;
        }
        _window_close(*bar_window_, 1);
    }

  private:
    static void show_bar_hint() {
        show_status("Left/Right: menus  Enter: open  letters: hot keys  Esc: end");
    }

    // Opens the pull-down under bar entry `open`, following Left and Right to its neighbours.
    // False when the user chose to leave the gallery.
    bool pull_down_from(int open) {
        const int count = static_cast<int>(pull_downs_.size());
        for (;;) {
            select_on_bar(open);
            show_status("Up/Down: entries  Enter: choose  Left/Right: next menu  Esc: back");
            const int16_t result = run_pull_down(*pull_downs_[static_cast<size_t>(open)]);
            if (result == kLeftKey) {
                open = (open + count - 1) % count;
            } else if (result == kRightKey) {
                open = (open + 1) % count;
            } else if (result < 0) {
                show_bar_hint();  // back on the bar with nothing chosen
                return true;
            } else {
                return act(open, result);
            }
        }
    }

    // The bar entry of the open pull-down shows in the selection colour.
    void select_on_bar(int k) {
        int offset = 0;
        for (int i = 0; i < k; ++i) {
            offset += static_cast<int>(
                std::string(bar_items_[static_cast<size_t>(i)].label.data()).size());
        }
        bar_menu_->selected = static_cast<int16_t>(k);
        bar_menu_->bar_x = static_cast<int16_t>(offset);
        _menu_norule_mapping(*bar_window_, *bar_menu_);
        _spoke(bar_items_[static_cast<size_t>(k)].bar_label.data(),
               static_cast<int16_t>(1 + offset + 1), kBarRow, kSelection.fore, kSelection.bright,
               kSelection.back, kSelection.blink);
    }

    int16_t run_pull_down(PullDown& p) {
        Menu& m = *p.menu;
        const auto width = static_cast<int16_t>(std::string(p.plan.entries[0].label.data()).size());
        const auto left = static_cast<int16_t>(2 + bar_menu_->bar_x);
        const auto top = static_cast<int16_t>(kBarRow + 2);
        const auto right = static_cast<int16_t>(left + width - 1);
        const auto bottom = static_cast<int16_t>(top + m.item_count - 1);
        auto window = _window_create(left, top, right, bottom, kPullBack, 0);
        auto frame =
            _frame_create(static_cast<int16_t>(left - 1), static_cast<int16_t>(top - 1),
                          static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1), 1, "",
                          kFrame.fore, kFrame.bright, kFrame.back, kFrame.blink, kFrame.fore,
                          kFrame.bright, kFrame.back, kFrame.blink);
        _window_open(*window, 0);
        _window_shadow(*window, 1);
        _frame_mapping(*frame);
        int16_t result = -1;
        const CellColor& s = kSelection;
        switch (p.plan.style) {
            case Style::plain:
                _menu_mapping(*window, m);
                result = _menu_pull_fixed(*window, m, 0, s.fore, s.bright, s.back, s.blink);
                break;
            case Style::hide_inactive:
                // Inactive labels dark grey on light grey, as the style redraws them; the bar
                // on them light grey on dark grey (black with bit 7, a bright background).
                _menu_mapping(*window, m);
                for (int k = 0; k < m.item_count; ++k) {
                    if (m.items[k]->inactive != 0) mark_inactive(*m.items[k], left, top + k);
                }
                result = _menu_hide_fixed(*window, m, 0, 7, 0, 0, 1, 7, 0, s.fore, s.bright, s.back,
                                          s.blink);
                break;
            case Style::skip_inactive:
                _menu_jump_mapping(*window, m, kInactiveMark.fore, kInactiveMark.bright,
                                   kInactiveMark.back, kInactiveMark.blink);
                result = _menu_jump_fixed(*window, m, 0, s.fore, s.bright, s.back, s.blink);
                break;
        }
        _window_delete(window);
        return result;
    }

    static void mark_inactive(const MenuItem& item, int x, int y) {
        const CellColor& c = kInactiveMark;
        _spoke(item.label.data(), static_cast<int16_t>(x), static_cast<int16_t>(y), c.fore,
               c.bright, c.back, c.blink);
        const std::string label = item.label.data();
        const auto at = label.find(item.hotkey);
        if (item.hotkey == '\0' || at == std::string::npos) return;
        _cpoke(static_cast<unsigned char>(item.hotkey),
               static_cast<int16_t>(x + static_cast<int>(at)), static_cast<int16_t>(y),
               kBarHot.fore, kBarHot.bright, kBarHot.back, kBarHot.blink);
    }

    // Runs what entry `k` of pull-down `menu` stands for; false to leave the gallery.
    bool act(int menu, int k) {
        _menu_norule_mapping(*bar_window_, *bar_menu_);
        const PullDown& p = *pull_downs_[static_cast<size_t>(menu)];
        const std::string name = p.plan.entries[static_cast<size_t>(k)].bar_label.data();
        if (p.plan.entries[static_cast<size_t>(k)].inactive != 0) {
            show_status(name + " is not available");
            return true;
        }
        switch (menu) {
            case 0: {
                constexpr std::array kDemos{demo_column_menu, demo_paged_menu, demo_menu_size};
                kDemos[static_cast<size_t>(k)]();
                return true;
            }
            case 1: {
                constexpr std::array kDemos{demo_move_window, demo_size_window, demo_pager,
                                            demo_entry_field};
                kDemos[static_cast<size_t>(k)]();
                return true;
            }
            case 2: {
                constexpr std::array<int16_t, 6> kBacks{1, 2, 3, 4, 5, 0};
                desktop_.back = kBacks[static_cast<size_t>(k)];
                paint_desktop(desktop_);
                show_status("Desktop colour: " + name);
                return true;
            }
            case 3: {
                constexpr std::array<uint8_t, 6> kPatterns{0xB0, 0xB1, 0xB2, 0xDB, 0xFA, ' '};
                desktop_.pattern = kPatterns[static_cast<size_t>(k)];
                paint_desktop(desktop_);
                show_status("Desktop pattern: " + name);
                return true;
            }
            default:
                return k != 0;  // Exit: "Leave the gallery" or "Stay"
        }
    }

    Desktop& desktop_;
    std::vector<std::unique_ptr<PullDown>> pull_downs_;
    std::vector<MenuItem> bar_items_;
    std::vector<const MenuItem*> bar_table_;
    std::unique_ptr<Menu> bar_menu_;
    std::unique_ptr<TextWindow> bar_window_;
};

}  // namespace

void run_menu_bar(Desktop& desktop) {
    MenuBar(desktop).run();
}

}  // namespace wingallery
