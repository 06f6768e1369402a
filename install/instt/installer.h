// The installer: its run, the disk identity file, the destination dialog and the tree copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "win1/win1.h"

namespace pc {
class Machine;
namespace runtime {
struct Stream;
}
}  // namespace pc

namespace instt {

// Character fields of fixed capacity, zero-ended; the capacity counts the zero.
using PathField = std::array<char, 64>;
using LineField = std::array<char, 80>;

// The installer as a program of the machine: always ends through Machine::exit, with 0 after
// "Install OK !!" and 1 on every other way out.
int main(pc::Machine& m);

// Reads the stream's next line into `field`. A CR (or the end of the file) ends the line and
// the byte after it is dropped; a lone LF stays in the text. A line longer than the field keeps
// its first 79 characters and the rest of it, up to its CR, is skipped, so the next read
// starts on the next line.
void ReadDiskID(pc::runtime::Stream* file, std::span<char, 80> field);

// A number as atol reads it (blanks, a sign, digits), of which the low 16 bits count.
int16_t disk_number(const char* text);

// Builds the target path "D:\DIRECTORY" into `target`; a directory name that does not fit is
// cut to the 60 characters that do.
void build_target(PathField& target, char drive, const char* directory);

// The windows and frames of the run, created at start and taken down by the exit handler.
struct Screen {
    std::unique_ptr<win1::TextWindow> title, game_name, begin_install, insert, driver, copy;
    std::unique_ptr<win1::WindowFrame> title_frame, game_name_frame, begin_install_frame,
        insert_frame, driver_frame, copy_frame;
};

// The destination dialog in the open WinDriver, pass after pass until Y or Esc. True on Y,
// with "X:" in `source` and "X:\DIR" in `target`; false on Esc.
bool DestinationDialog(Screen& screen, PathField& source, PathField& target, PathField& directory);

// Copies the tree below the root of `source` ("A:") into `target` ("C:\VELK"); 1 when all of
// it was copied, 0 after the first failure, which it has reported on standard output.
int CopyDirector(const char* source, const char* target);

// Copies one file of `size` bytes (as the directory search listed it) in 4096-byte blocks.
int copy(const char* source_path, const char* target_path, int32_t size);

// Standard output, as printf gives it to a DOS program.
void printf_stdout(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace instt
