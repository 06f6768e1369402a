// The PC console as the window library and the installer use it: the colour text buffer, BIOS
// video service 10h, rectangle copies, text at the cursor, key reads, the speaker and standard
// output, all on the machine the program runs on.
//
// A DOS program has exactly one console, so these services take no machine argument: the
// program binds its machine once at start with a MachineBinding that lives as long as the run.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pc {
class Machine;
}

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kCells = kColumns * kRows;

// Makes `m` the machine of the console services until it is destroyed; the machine bound
// before comes back then (so nested runs in tests restore each other).
class MachineBinding {
  public:
    explicit MachineBinding(pc::Machine& m);
    ~MachineBinding();
    MachineBinding(const MachineBinding&) = delete;
    MachineBinding& operator=(const MachineBinding&) = delete;

  private:
    pc::Machine* previous_;
};

// The bound machine; calling a service with none bound is a programming error (aborts).
pc::Machine& machine();

// The 2000 cells at B800:0000, character then attribute, row by row.
std::span<uint8_t> text_buffer();

// BIOS video 10h, AH = 01h: cursor from scan line `start` to `end` (start > end hides it).
void set_cursor_shape(uint8_t start, uint8_t end);
// BIOS video 10h, AX = 1003h: 1 makes attribute bit 7 blink, 0 a bright background.
void set_blink(uint8_t mode);

// Rectangle copies with 1-based inclusive corners, 2 bytes a cell; 0 and nothing copied
// unless the rectangle lies on the screen and the buffer holds it.
int gettext(int left, int top, int right, int bottom, std::span<uint8_t> dest);
int puttext(int left, int top, int right, int bottom, std::span<const uint8_t> src);

void cputs(std::string_view text);  // at the cursor, in the current text colour
void gotoxy(int x, int y);
void clrscr();

int bioskey(int command);  // 0: wait for a key, scan code * 256 + ASCII
int getch();               // ASCII code; 0 then the scan code for keys without one

void sound(unsigned hz);
void delay(unsigned ms);
void nosound();

// Standard output in text mode: each "\n" goes out as CR LF, as the DOS runtime writes it.
void print(std::string_view text);

}  // namespace console
