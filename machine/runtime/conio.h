// The console functions of the DOS C runtime over the machine's text screen and keyboard:
// rectangle copies, text at the cursor, key reads, and the speaker.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "runtime/console_board.h"

namespace pc::conio {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCells = kColumns * kRows;

// Copies the rectangle (1-based inclusive corners) from the screen into `dest`, 2 bytes a cell,
// row by row. Returns 0 and copies nothing unless 1 <= left <= right <= 80, 1 <= top <= bottom
// <= 25 and `dest` holds the whole rectangle; nonzero otherwise.
int gettext(ConsoleBoard& m, int left, int top, int right, int bottom, std::span<uint8_t> dest);
int puttext(ConsoleBoard& m, int left, int top, int right, int bottom,
            std::span<const uint8_t> src);

// One cell by index 0..1999 (row * 80 + column); anything else is ignored / reads 0.
void put_cell(ConsoleBoard& m, int index, uint8_t ch, uint8_t attribute);
uint16_t get_cell(const ConsoleBoard& m, int index);  // character | attribute << 8

void cputs(ConsoleBoard& m, std::string_view text);  // at the cursor in the current text attribute
void gotoxy(ConsoleBoard& m, int x, int y);          // 1-based; outside the screen: ignored
int wherex(const ConsoleBoard& m);
int wherey(const ConsoleBoard& m);
void clrscr(ConsoleBoard& m);  // blanks in the current text attribute, cursor to (1, 1)
void textattr(ConsoleBoard& m, uint8_t attribute);

// 0: wait for a key word; 1: the waiting word or 0; 2: the shift flags.
int bioskey(ConsoleBoard& m, int command);
// A character without echo; keys with ASCII 0 give 0 and then the scan code on the next call.
int getch(ConsoleBoard& m);
bool kbhit(ConsoleBoard& m);

void set_cursor_shape(ConsoleBoard& m, uint8_t start, uint8_t end);
void set_blink(ConsoleBoard& m, bool blink);  // false: attribute bit 7 is a bright background

void sound(ConsoleBoard& m, unsigned hz);
void delay(ConsoleBoard& m, unsigned ms);
void nosound(ConsoleBoard& m);

}  // namespace pc::conio
