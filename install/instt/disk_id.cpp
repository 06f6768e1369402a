// The disk identity file DISK.DSK: lines ended by CR LF, and the numbers on them.
#include <cctype>
#include <cstdint>

#include "console/console.h"
#include "core/machine.h"
#include "instt/installer.h"
#include "runtime/streams.h"

namespace instt {

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kEndOfFile = 255;  // fgetc's -1 taken as a byte

uint8_t next_byte(pc::runtime::Stream* file) {
    return static_cast<uint8_t>(console::machine().streams().fgetc(file));
}

}  // namespace

void ReadDiskID(pc::runtime::Stream* file, std::span<char, 80> field) {
    size_t stored = 0;
    for (;;) {
        const uint8_t c = next_byte(file);
        if (c == kCr || c == kEndOfFile) {
            field[stored] = '\0';
            next_byte(file);  // the LF after the CR
            return;
        }
        // Past the field's last character the rest of the line is dropped, so that the zero
        // still fits and the next line starts where it should.
        if (stored < field.size() - 1) field[stored++] = static_cast<char>(c);
    }
}

int16_t disk_number(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint32_t value = 0;  // a 32-bit long, wrapping as it would; only the low 16 bits count
    while (std::isdigit(*p)) value = value * 10 + static_cast<uint32_t>(*p++ - '0');
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace instt
