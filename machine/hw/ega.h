// The EGA as a 16-colour graphics program sees it: the sequencer (3C4h/3C5h) and graphics
// controller (3CEh/3CFh) registers, four bit planes of video memory behind A000h, and the four
// latches that a read of video memory loads. Registers read back what was last written, as on
// VGA-class boards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hw/memory.h"
#include "hw/port_device.h"

namespace pc {

class Ega : public PortDevice, public MemoryAperture {
  public:
    static constexpr size_t kPlaneCount = 4;
    static constexpr size_t kBytesPerLine = 80;
    static constexpr size_t kLines = 350;
    static constexpr size_t kPlaneBytes = kBytesPerLine * kLines;  // 28,000

    static constexpr uint16_t kSequencerIndex = 0x3C4, kSequencerData = 0x3C5;
    static constexpr uint16_t kGraphicsIndex = 0x3CE, kGraphicsData = 0x3CF;

    // Sequencer register numbers.
    enum Seq : uint8_t {
        kReset = 0,
        kClocking = 1,
        kMapMask = 2,
        kCharacterMap = 3,
        kMemoryMode = 4
    };
    // Graphics controller register numbers.
    enum Gc : uint8_t {
        kSetReset = 0,
        kEnableSetReset = 1,
        kColorCompare = 2,
        kDataRotate = 3,
        kReadMapSelect = 4,
        kMode = 5,
        kMisc = 6,
        kColorDontCare = 7,
        kBitMask = 8,
    };

    Ega();

    // Loads the registers a BIOS mode set leaves (03h text or 10h graphics) and clears the planes.
    void reset_for_mode(uint8_t mode);

    // --- PortDevice ---
    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;

    // --- MemoryAperture (offsets from A000:0000) ---
    uint8_t read(uint32_t offset) override;
    void write(uint32_t offset, uint8_t value) override;

    uint8_t sequencer(uint8_t index) const { return seq_[index & kSeqIndexMask]; }
    uint8_t graphics(uint8_t index) const { return gc_[index & kGcIndexMask]; }
    uint8_t latch(size_t plane) const { return latches_[plane]; }
    std::span<const uint8_t> plane(size_t p) const { return (*planes_)[p]; }
    std::span<uint8_t> plane(size_t p) {
        planes_written_ = true;
        return (*planes_)[p];
    }
    // The four planes back to back, plane 0 first (the .bin dump).
    std::vector<uint8_t> planes_bytes() const;
    // The colour number (0-15) of the pixel at (x, y) of the 640x350 screen.
    uint8_t pixel(size_t x, size_t y) const;

  private:
    static constexpr uint8_t kSeqIndexMask = 0x07;
    static constexpr uint8_t kGcIndexMask = 0x0F;

    // Whether the memory map select of the miscellaneous register puts the planes at A000h.
    bool decodes_a000() const;
    uint8_t rotate_and_combine(uint8_t value, size_t plane) const;

    using Planes = std::array<std::array<uint8_t, kPlaneBytes>, kPlaneCount>;
    struct FreePlanes {
        void operator()(Planes* planes) const;
    };
    // Zeroed pages straight from the system, as the RAM's: a run in text mode never touches them.
    std::unique_ptr<Planes, FreePlanes> planes_;
    bool planes_written_ = false;  // since they were last cleared
    std::array<uint8_t, kPlaneCount> latches_{};
    std::array<uint8_t, kSeqIndexMask + 1> seq_{};
    std::array<uint8_t, kGcIndexMask + 1> gc_{};
    uint8_t seq_index_ = 0;
    uint8_t gc_index_ = 0;
};

}  // namespace pc
