// The first megabyte of the PC's address space, with the graphics window at A000h routed to
// whatever video hardware claims it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pc {

struct FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;
    friend bool operator==(const FarPtr&, const FarPtr&) = default;
};

// Real-mode address arithmetic wraps at 1 MiB, as on an 8086.
constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t{segment} << 4) + offset) & 0xFFFFFu;
}
constexpr uint32_t linear(FarPtr p) {
    return linear(p.segment, p.offset);
}

// Video memory that is not plain RAM (the EGA planes behind A000h).
class MemoryAperture {
  public:
    virtual ~MemoryAperture() = default;
    virtual uint8_t read(uint32_t offset) = 0;
    virtual void write(uint32_t offset, uint8_t value) = 0;
};

class Memory {
  public:
    static constexpr uint32_t kSize = 0x100000;
    static constexpr uint32_t kApertureBase = 0xA0000;
    static constexpr uint32_t kApertureSize = 0x10000;

    Memory();

    uint8_t read8(uint32_t addr);
    void write8(uint32_t addr, uint8_t value);
    uint16_t read16(uint32_t addr);
    void write16(uint32_t addr, uint16_t value);
    FarPtr read_far(uint32_t addr);
    void write_far(uint32_t addr, FarPtr p);

    // Plain RAM, clamped to the end of the address space. The aperture is not visible here.
    std::span<uint8_t> ram(uint32_t addr, size_t length);
    std::span<const uint8_t> ram(uint32_t addr, size_t length) const;

    void set_aperture(MemoryAperture* aperture) { aperture_ = aperture; }

  private:
    struct FreeRam {
        void operator()(uint8_t* ram) const;
    };
    std::unique_ptr<uint8_t[], FreeRam> ram_;
    MemoryAperture* aperture_ = nullptr;
};

}  // namespace pc
