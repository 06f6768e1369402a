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
    // Ctrl with a letter gives its control code (Ctrl+Z 1Ah) whichever key the layout has the
    // letter on, as a country's keyboard driver does; Ctrl with any other key keeps the word of
    // the key's place.
    if ((shift_flags & bda::kCtrlDown) && !(shift_flags & bda::kAltDown)) {
        const auto upper = static_cast<uint8_t>(typed.code & ~0x20);
        if (upper < 'A' || upper > 'Z') return translate(code, extended, shift_flags);
        return static_cast<uint16_t>(code << 8 | (upper & 0x1F));
    }
    return static_cast<uint16_t>(code << 8 | typed.code);
}

bool key_buffer_full(Board& m) {
    Memory& mem = m.memory();
    uint16_t next = static_cast<uint16_t>(mem.read16(bda::kKeyBufferTail) + 2);
    if (next >= bda::kKeyBufferEnd) next = bda::kKeyBufferFirst;
    return next == mem.read16(bda::kKeyBufferHead);
}

}  // namespace pc::bios
