#include "bios/host_typing.h"

#include "bios/bios_data.h"
#include "bios/keyboard.h"

namespace pc::bios {

namespace {

constexpr uint8_t kFirstKeypadCode = 0x47, kLastKeypadCode = 0x53;

}  // namespace

std::optional<uint16_t> typed_key_word(uint8_t code, bool extended, uint8_t shift_flags,
                                       TypedChar typed) {
    const bool keypad = code >= kFirstKeypadCode && code <= kLastKeypadCode;
    if (typed.kind == TypedChar::Kind::by_table || extended || keypad) {
        return translate(code, extended, shift_flags);
    }
    if (typed.kind == TypedChar::Kind::nothing) return std::nullopt;
    return static_cast<uint16_t>(code << 8 | typed.code);
}

bool key_buffer_full(Board& m) {
    Memory& mem = m.memory();
    uint16_t next = static_cast<uint16_t>(mem.read16(bda::kKeyBufferTail) + 2);
    if (next >= bda::kKeyBufferEnd) next = bda::kKeyBufferFirst;
    return next == mem.read16(bda::kKeyBufferHead);
}

}  // namespace pc::bios
