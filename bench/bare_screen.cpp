// The yardstick of start-up in a terminal: a bare ncurses program that draws a given 80 x 25
// text screen (its characters from a UTF-8 text dump, its colours from the cells' attribute
// bytes of a binary dump), then waits for a key. No machine, no other library.
//   bare_screen SCREEN.txt SCREEN.bin
#include <curses.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 80, kRows = 25;

// The PC's colour order (blue first) in curses' (red first).
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: bare_screen SCREEN.txt SCREEN.bin\n", stderr);
        return 2;
    }
    std::setlocale(LC_ALL, "");
    std::ifstream text_file(argv[1]);
    std::ifstream cell_file(argv[2], std::ios::binary);
    const std::vector<char> cells{std::istreambuf_iterator<char>(cell_file), {}};
    if (!text_file || cells.size() < size_t{kColumns * kRows * 2}) return 2;
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    std::string line;
    for (int row = 0; row < kRows && std::getline(text_file, line); ++row) {
        std::vector<wchar_t> wide(line.size() + 1);
        const size_t count = std::mbstowcs(wide.data(), line.c_str(), wide.size());
        if (count == static_cast<size_t>(-1)) continue;
        for (int column = 0; column < kColumns && static_cast<size_t>(column) < count; ++column) {
            const auto attribute = static_cast<unsigned char>(
                cells[static_cast<size_t>(row * kColumns + column) * 2 + 1]);
            const auto pair = static_cast<short>(1 + (attribute & 0x7F));
            init_pair(pair, kCursesColour[attribute & 7], kCursesColour[(attribute >> 4) & 7]);
            const wchar_t glyph[2] = {wide[static_cast<size_t>(column)], L'\0'};
            cchar_t cell;
            setcchar(&cell, glyph, (attribute & 8) ? A_BOLD : A_NORMAL, pair, nullptr);
            mvwadd_wch(stdscr, row, column, &cell);
        }
    }
    refresh();
    getch();
    endwin();
    return 0;
}
