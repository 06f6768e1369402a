/*
 * Emulates the EGA's planar memory path. Port writes only store register values; they take effect
 * when video memory is next read or written. A read loads one byte of each plane into the latches,
 * and a later write can merge the processor's byte with them before it reaches the planes the map
 * mask enables. A program therefore sets the registers, reads, then writes, and a read in between
 * changes the outcome.
 */
#include "hw/ega.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "hw/video_modes.h"

namespace pc {

namespace {

// Data rotate register: bits 0-2 the rotate count, bits 3-4 the logical function.
enum class Function : uint8_t { replace = 0, and_latch = 1, or_latch = 2, xor_latch = 3 };

// Takes the whole data rotate register as `count`, as only its low three bits are used. The second
// mask turns a left shift by 8 into one by 0 when the count is 0. 0x81 rotated by 1 gives 0x40 |
// 0x80 = 0xC0.
constexpr uint8_t rotate_right(uint8_t value, unsigned count) {
    count &= 7;
    return static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

constexpr uint8_t all_or_none(bool bit) {
    return bit ? 0xFF : 0x00;
}

// The registers a BIOS mode set programs. Sequencer: reset, clocking, map mask, character map,
// memory mode. Graphics controller: set/reset .. bit mask. The miscellaneous register's memory
// map select is what moves video memory between A000h (graphics) and B800h (colour text).
struct ModeRegisters {
    std::array<uint8_t, 5> sequencer;
    std::array<uint8_t, 9> graphics;
};

// The seventh graphics value decides decodes_a000: 0x05 has map select 1, so the planes answer,
// while 0x0E in the text table has 3, so they do not.
constexpr ModeRegisters kGraphicsMode10{{0x03, 0x01, 0x0F, 0x00, 0x06},
                                        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF}};
constexpr ModeRegisters kTextMode03{{0x03, 0x00, 0x0F, 0x00, 0x02},  // planes 0/1 odd/even
                                    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x0F, 0xFF}};

}  // namespace

// calloc is enough because the planes are plain bytes with no constructor to run; FreePlanes pairs
// it with free.
Ega::Ega() : planes_(static_cast<Planes*>(std::calloc(1, sizeof(Planes)))) {
    if (!planes_) throw std::bad_alloc();
    reset_for_mode(kTextMode);
}

void Ega::FreePlanes::operator()(Planes* planes) const {
    std::free(planes);
}

void Ega::reset_for_mode(uint8_t mode) {
    const ModeRegisters& regs = mode == kGraphicsMode ? kGraphicsMode10 : kTextMode03;
    // The arrays are larger than the tables (8 and 16 against 5 and 9), so the fill clears the
    // slots the copies do not reach.
    seq_.fill(0);
    gc_.fill(0);
    std::copy(regs.sequencer.begin(), regs.sequencer.end(), seq_.begin());
    std::copy(regs.graphics.begin(), regs.graphics.end(), gc_.begin());
    seq_index_ = 0;
    gc_index_ = 0;
    latches_.fill(0);
    // Skipping planes nobody wrote leaves their pages untouched. Whatever hands out or makes a
    // change to the planes must set the flag, or old pixels survive a mode set.
    if (planes_written_) {
        for (auto& p : *planes_) p.fill(0);
        planes_written_ = false;
    }
}

uint8_t Ega::in8(uint16_t port) {
    switch (port) {
        case kSequencerIndex:
            return seq_index_;
        case kSequencerData:
            // The index is masked on use, not when stored, so the index port reads back the full
            // byte and the access stays within the array.
            return seq_[seq_index_ & kSeqIndexMask];
        case kGraphicsIndex:
            return gc_index_;
        case kGraphicsData:
            return gc_[gc_index_ & kGcIndexMask];
        default:
            return 0xFF;
    }
}

void Ega::out8(uint16_t port, uint8_t value) {
    switch (port) {
        case kSequencerIndex:
            seq_index_ = value;
            break;
        case kSequencerData:
            seq_[seq_index_ & kSeqIndexMask] = value;
            break;
        case kGraphicsIndex:
            gc_index_ = value;
            break;
        case kGraphicsData:
            gc_[gc_index_ & kGcIndexMask] = value;
            break;
        default:
            break;
    }
}

bool Ega::decodes_a000() const {
    // Memory map select 0 (A0000h, 128K) and 1 (A0000h, 64K) reach the planes through A000h.
    return ((gc_[kMisc] >> 2) & 0x03) <= 1;
}

uint8_t Ega::read(uint32_t offset) {
    if (!decodes_a000() || offset >= kPlaneBytes) return 0;
    // All four latches are loaded in both read modes, since the next write may need them; a read
    // outside the planes leaves them as they were.
    for (size_t p = 0; p < kPlaneCount; ++p) latches_[p] = (*planes_)[p][offset];
    if (gc_[kMode] & 0x08) {
        // Read mode 1: a bit is set where every plane that counts matches the compare colour.
        uint8_t match = 0xFF;
        // With compare colour 5, a pixel matches if its bits in planes 0 and 2 are set and in 1
        // and 3 clear. Planes whose bit in the register is 0 are skipped; if all are, the result
        // is 0xFF.
        for (size_t p = 0; p < kPlaneCount; ++p) {
            if (!((gc_[kColorDontCare] >> p) & 1)) continue;
            match &=
                static_cast<uint8_t>(~(latches_[p] ^ all_or_none((gc_[kColorCompare] >> p) & 1)));
        }
        return match;
    }
    return latches_[gc_[kReadMapSelect] & 0x03];
}

uint8_t Ega::rotate_and_combine(uint8_t value, size_t plane) const {
    const auto function = static_cast<Function>((gc_[kDataRotate] >> 3) & 0x03);
    const uint8_t latch = latches_[plane];
    switch (function) {
        case Function::replace:
            break;
        case Function::and_latch:
            value &= latch;
            break;
        case Function::or_latch:
            value |= latch;
            break;
        case Function::xor_latch:
            value ^= latch;
            break;
    }
    const uint8_t mask = gc_[kBitMask];
    // Mask bits of 1 take the new value, bits of 0 keep the latch: mask 0x80, value 0xFF and latch
    // 0x0F give 0x8F.
    return static_cast<uint8_t>((value & mask) | (latch & ~mask));
}

void Ega::write(uint32_t offset, uint8_t value) {
    if (!decodes_a000() || offset >= kPlaneBytes) return;
    const uint8_t write_mode = gc_[kMode] & 0x03;
    const uint8_t rotated = rotate_right(value, gc_[kDataRotate]);
    for (size_t p = 0; p < kPlaneCount; ++p) {
        if (!((seq_[kMapMask] >> p) & 1)) continue;
        uint8_t result = 0;
        switch (write_mode) {
            case 0: {
                const bool from_set_reset = (gc_[kEnableSetReset] >> p) & 1;
                const uint8_t data =
                    from_set_reset ? all_or_none((gc_[kSetReset] >> p) & 1) : rotated;
                result = rotate_and_combine(data, p);
                break;
            }
            case 1:
                result = latches_[p];
                break;  // the latches copied as they are
            case 2:
                // Bit p of the value fills plane p, unrotated: 0x05 offers 0xFF to planes 0 and 2
                // and 0x00 to the others.
                result = rotate_and_combine(all_or_none((value >> p) & 1), p);
                break;
            default:
                continue;  // mode 3 exists on VGA only
        }
        (*planes_)[p][offset] = result;
        planes_written_ = true;
    }
}

std::vector<uint8_t> Ega::planes_bytes() const {
    std::vector<uint8_t> out;
    out.reserve(kPlaneCount * kPlaneBytes);
    for (const auto& p : *planes_) out.insert(out.end(), p.begin(), p.end());
    return out;
}

uint8_t Ega::pixel(size_t x, size_t y) const {
    // Eight pixels share a byte, the leftmost in bit 7: (10, 2) is bit 5 of byte 161. Coordinates
    // are not checked, so x must be below 640 and y below 350.
    const size_t at = y * kBytesPerLine + x / 8;
    const unsigned bit = 7 - static_cast<unsigned>(x % 8);
    uint8_t colour = 0;
    for (size_t p = 0; p < kPlaneCount; ++p) {
        colour = static_cast<uint8_t>(colour | ((((*planes_)[p][at] >> bit) & 1) << p));
    }
    return colour;
}

}  // namespace pc
