// What the BIOS runs on: the machine's memory, its ports, its interrupt vectors, the display
// state and a way to wait for a key. The machine implements it; the BIOS sees no more of it,
// so it stands below the machine that assembles it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "bios/video_state.h"
#include "hw/keyboard_controller.h"
#include "hw/memory.h"

namespace pc {

class Ega;

namespace bios {

class Board {
  public:
    virtual Memory& memory() = 0;
    virtual const Memory& memory() const = 0;
    virtual VideoState& video() = 0;
    virtual const VideoState& video() const = 0;
    // The EGA's planes and registers (ports 3C4h/3C5h, 3CEh/3CFh; memory at A000h).
    virtual Ega& ega() = 0;

    virtual uint8_t in8(uint16_t port) = 0;
    virtual void out8(uint16_t port, uint8_t value) = 0;
    // INT n through the vector table.
    virtual void interrupt(uint8_t n) = 0;
    // Blocks until the key buffer has a word, servicing interrupts meanwhile.
    virtual uint16_t read_key() = 0;
    // Is a key word waiting? Services due interrupts first, never waits.
    virtual bool key_ready() = 0;
    // What the host's keyboard layout typed with the scan code last read from port 60h.
    virtual TypedChar typed_with_code() const = 0;

    // The 80x25 text buffer at B800:0000, character then attribute.
    static constexpr uint32_t kTextBase = 0xB8000;
    static constexpr size_t kTextBytes = 4000;
    std::span<uint8_t> text_cells() { return memory().ram(kTextBase, kTextBytes); }
    std::span<const uint8_t> text_cells() const { return memory().ram(kTextBase, kTextBytes); }

  protected:
    ~Board() = default;
};

}  // namespace bios
}  // namespace pc
