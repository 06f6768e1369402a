// The destination dialog: source drive, target drive and directory, then Y, N or Esc.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "instt/installer.h"

namespace instt {

namespace {

using namespace win1;

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr unsigned char kLightShade = 176;

void draw_driver_window(const Screen& s) {
    _window_shadow(*s.driver, 1);
    _frame_mapping(*s.driver_frame);
    const char* labels[] = {" Source Drive: ", " Target Drive: ", " Target Director: "};
    for (int k = 0; k < 3; ++k) {
        const auto label_row = static_cast<int16_t>(13 + 2 * k);
        _spoke(labels[k], 8, label_row, 6, 1, 1, 0);
        for (int16_t x = 9; x <= 72; ++x) {
            _cpoke(kLightShade, x, static_cast<int16_t>(label_row + 1), 0, 0, 1, 1);
        }
    }
}

// Shows the field's letter at (9, row) and reads keys until Enter; letters from `first` to
// `last` (either case, or a scan code equal to one) replace it.
void choose_drive(PathField& field, int16_t row, char first, char last) {
    for (;;) {
        _spoke(field.data(), 9, row, 2, 1, 1, 0);
        const int key = std::toupper(console::getch());
        if (key >= first && key <= last) {
            field[0] = static_cast<char>(key);
        } else if (key == kEnter) {
            return;
        }
    }
}

// Y, N or Esc; every other key is ignored.
int confirm(const Screen& s) {
    _window_open(*s.begin_install, 1);
    _window_shadow(*s.begin_install, 1);
    _frame_mapping(*s.begin_install_frame);
    _spoke(" Hit <Y> to begin installation or ", 21, 15, 7, 1, 1, 0);
    _spoke(" Hit <N> to change drive/director or ", 21, 16, 7, 1, 1, 0);
    _spoke(" Hit <ESC> quit install program. ", 21, 17, 7, 1, 1, 0);
    int key = 0;
    do {
        key = std::toupper(console::getch());
    } while (key != 'Y' && key != 'N' && key != kEsc);
    _window_close(*s.begin_install, 1);
    return key;
}

}  // namespace

void build_target(PathField& target, char drive, const char* directory) {
    // "D:\" and at most 60 characters of the name: the field holds 63 and the zero.
    target.fill(0);
    target[0] = drive;
    target[1] = ':';
    target[2] = '\\';
    for (size_t i = 3; i + 1 < target.size() && *directory != 0; ++i) target[i] = *directory++;
}

bool DestinationDialog(Screen& s, PathField& source, PathField& target, PathField& directory) {
    for (;;) {
        source = PathField{"A"};
        target = PathField{"C"};
        directory = PathField{"VELK"};
        draw_driver_window(s);

        source[0] = static_cast<char>('A' + console::machine().dos().getdisk());
        console::gotoxy(9, 14);
        choose_drive(source, 14, 'A', 'D');
        std::strcat(source.data(), ":");
        _spoke(source.data(), 9, 14, 2, 1, 1, 0);

        console::gotoxy(9, 16);
        choose_drive(target, 16, 'C', 'F');
        std::strcat(target.data(), ":\\");
        _spoke(target.data(), 9, 16, 2, 1, 1, 0);

        console::gotoxy(9, 18);
        _window_entry(*s.driver, directory.data(), 2, 1, 1, 0, 1, 5,
                      static_cast<int16_t>(directory.size()));
        CursorOff();
        build_target(target, target[0], directory.data());
        _spoke(target.data(), 9, 18, 2, 1, 1, 0);

        const int key = confirm(s);
        if (key == 'Y') return true;
        if (key == kEsc) return false;
    }
}

}  // namespace instt
