// The EGA's registers, planes and latches as a mode 10h program drives them.
#include "hw/ega.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/machine.h"

namespace pc {
namespace {

// Drives the EGA by a DOS program's routes, int 10h, port writes and bytes at A0000h, then checks
// the four planes, latches and registers through the Ega object. The fixture starts each test in
// mode 10h on a new Machine. Planes are mostly seeded behind the CPU's back, so that a following
// read8 loads known latches and a write8 combines them with the CPU byte under the registers in
// force. That order matters: seed, read, program, write. A table covers the write logic, and
// separate tests cover reads, mapping limits, register access, mode sets and the dump layout.
constexpr uint32_t kA000 = 0xA0000;
using Planes = std::array<uint8_t, 4>;

// GoogleTest builds a new fixture for every test, so registers, latches and planes do not carry
// over from one TEST_F to the next. Within a test they do, and loops over several cases must set
// the mode again themselves.
class EgaTest : public ::testing::Test {
  protected:
    void SetUp() override { set_mode(0x10); }

    void set_mode(uint8_t mode) {
        Regs r;
        // The 8-bit mode is zero-extended, so AH is 0, the set-mode function of int 10h, and AL
        // holds the mode: 10h gives AX = 0010h.
        r.ax = mode;
        m.int86(0x10, r);
    }
    void seq(uint8_t index, uint8_t value) {
        // One word write reaches both ports: the low byte goes to the index port, the high byte to
        // the data port above it. Index 2 with value 05h is sent as 0502h.
        m.out16(0x3C4, static_cast<uint16_t>(value << 8 | index));
    }
    void gc(uint8_t index, uint8_t value) {
        m.out16(0x3CE, static_cast<uint16_t>(value << 8 | index));
    }
    // Stores straight into the planes, so the map mask, bit mask and write mode have no say in
    // what lands there. Tests can seed bytes whatever the registers hold.
    void fill(uint32_t offset, Planes values) {
        for (size_t p = 0; p < 4; ++p) m.ega().plane(p)[offset] = values[p];
    }
    Planes at(uint32_t offset) {
        Planes out{};
        for (size_t p = 0; p < 4; ++p) out[p] = m.ega().plane(p)[offset];
        return out;
    }

    Machine m;
};

// The table fills these fields by position, and six neighbours share one type, so two swapped
// values would still compile. In both Planes arrays element 0 is plane 0, which is bit 0 of
// set_reset, enable_set_reset and map_mask.
struct WriteCase {
    const char* name;
    uint8_t set_reset, enable_set_reset, data_rotate, bit_mask, map_mask, mode;
    Planes before;  // also what the read loads into the latches
    uint8_t cpu;
    Planes after;
};

// Each case reads the byte (loading the latches), programs the registers and writes once.
constexpr std::array kWriteCases = {
    WriteCase{"plain byte to all planes",
              0,
              0,
              0x00,
              0xFF,
              0x0F,
              0,
              {1, 2, 3, 4},
              0xA5,
              {0xA5, 0xA5, 0xA5, 0xA5}},
    WriteCase{"map mask keeps planes 1 and 3",
              0,
              0,
              0x00,
              0xFF,
              0x05,
              0,
              {1, 2, 3, 4},
              0xA5,
              {0xA5, 2, 0xA5, 4}},
    WriteCase{"bit mask takes the other bits from the latches",
              0,
              0,
              0x00,
              0x0F,
              0x0F,
              0,
              {0xF0, 0x00, 0xFF, 0x3C},
              0x00,
              {0xF0, 0x00, 0xF0, 0x30}},
    WriteCase{"bit mask 0 writes the latches back",
              0,
              0,
              0x00,
              0x00,
              0x0F,
              0,
              {0x11, 0x22, 0x33, 0x44},
              0xFF,
              {0x11, 0x22, 0x33, 0x44}},
    WriteCase{"set/reset on all planes ignores the CPU byte",
              0x05,
              0x0F,
              0x00,
              0x81,
              0x0F,
              0,
              {0, 0, 0, 0},
              0x12,
              {0x81, 0, 0x81, 0}},
    WriteCase{"set/reset on plane 0 only",
              0x00,
              0x01,
              0x00,
              0xFF,
              0x0F,
              0,
              {0xFF, 0, 0, 0},
              0x3C,
              {0x00, 0x3C, 0x3C, 0x3C}},
    WriteCase{"rotate right by 3",
              0,
              0,
              0x03,
              0xFF,
              0x0F,
              0,
              {0, 0, 0, 0},
              0x01,
              {0x20, 0x20, 0x20, 0x20}},
    WriteCase{"AND with the latches",
              0,
              0,
              0x08,
              0xFF,
              0x0F,
              0,
              {0xF0, 0x0F, 0xFF, 0x00},
              0x3C,
              {0x30, 0x0C, 0x3C, 0x00}},
    WriteCase{"OR with the latches",
              0,
              0,
              0x10,
              0xFF,
              0x0F,
              0,
              {0xF0, 0x0F, 0xFF, 0x00},
              0x3C,
              {0xFC, 0x3F, 0xFF, 0x3C}},
    WriteCase{"XOR under a bit mask",
              0,
              0,
              0x18,
              0x0F,
              0x0F,
              0,
              {0xF0, 0x0F, 0xFF, 0x00},
              0x3C,
              {0xFC, 0x03, 0xF3, 0x0C}},
    WriteCase{"set/reset goes through the function too",
              0x0F,
              0x0F,
              0x18,
              0xFF,
              0x0F,
              0,
              {0xF0, 0x0F, 0xFF, 0x00},
              0x00,
              {0x0F, 0xF0, 0x00, 0xFF}},
    WriteCase{"write mode 1 copies the latches",
              0,
              0,
              0x00,
              0x00,
              0x0F,
              1,
              {9, 8, 7, 6},
              0xFF,
              {9, 8, 7, 6}},
    WriteCase{"write mode 2 spreads the colour's bits",
              0,
              0,
              0x00,
              0x0F,
              0x0F,
              2,
              {0xF0, 0xF0, 0xF0, 0xF0},
              0x05,
              {0xFF, 0xF0, 0xFF, 0xF0}},
};

TEST_F(EgaTest, WritesCombineCpuByteLatchesAndMasks) {
    constexpr uint32_t kOffset = 1234;
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left in the planes and registers.
        set_mode(0x10);
        fill(kOffset, c.before);
        // Read for its side effect, so the value is dropped. It has to follow fill, or the latches
        // would hold older bytes and the bits masked off below would come out wrong.
        m.memory().read8(kA000 + kOffset);
        gc(Ega::kSetReset, c.set_reset);
        gc(Ega::kEnableSetReset, c.enable_set_reset);
        gc(Ega::kDataRotate, c.data_rotate);
        gc(Ega::kBitMask, c.bit_mask);
        gc(Ega::kMode, c.mode);
        seq(Ega::kMapMask, c.map_mask);
        // The XOR case on plane 0: 3Ch XOR latch F0h is CCh; bit mask 0Fh keeps its low half, Ch,
        // and takes the high half, Fh, from the latch, giving FCh.
        m.memory().write8(kA000 + kOffset, c.cpu);
        EXPECT_EQ(at(kOffset), c.after);
    }
}

TEST_F(EgaTest, LatchesComeFromTheLastReadNotTheAddressWritten) {
    fill(10, {0xAA, 0xBB, 0xCC, 0xDD});
    fill(20, {0x00, 0x00, 0x00, 0x00});
    m.memory().read8(kA000 + 10);
    gc(Ega::kBitMask, 0xF0);
    m.memory().write8(kA000 + 20, 0x00);
    // Mask F0h takes the high half from the CPU's 0 and the low half from the latches, so AAh
    // becomes 0Ah. Latches loaded from offset 20 would have given 0.
    EXPECT_EQ(at(20), (Planes{0x0A, 0x0B, 0x0C, 0x0D}));
    // A write does not load the latches: the next write still sees the old ones.
    gc(Ega::kBitMask, 0x00);
    // With bit mask 0 the CPU byte has no effect and the latches are stored whole, which makes
    // their content visible in the planes.
    m.memory().write8(kA000 + 30, 0x00);
    EXPECT_EQ(at(30), (Planes{0xAA, 0xBB, 0xCC, 0xDD}));
}

TEST_F(EgaTest, ReadReturnsTheSelectedPlaneOrTheColourCompare) {
    // Plane p holds 1 << p, so each plane answers with a different byte.
    fill(5, {0x01, 0x02, 0x04, 0x08});
    for (uint8_t plane = 0; plane < 4; ++plane) {
        gc(Ega::kReadMapSelect, plane);
        EXPECT_EQ(m.memory().read8(kA000 + 5), 1 << plane);
    }
    // Read mode 1: the dots of colour 5 (planes 0 and 2) over a byte of colours 0..15 per bit.
    fill(6, {0b0101'0101, 0b0011'0011, 0b0000'1111, 0b0000'0000});
    gc(Ega::kMode, 0x08);
    gc(Ega::kColorCompare, 0x05);
    // From bit 7 down to bit 0 the dots have colours 0 to 7, so colour 5 sits at bit 2.
    EXPECT_EQ(m.memory().read8(kA000 + 6), 0b0000'0100);
    gc(Ega::kColorDontCare, 0x01);  // only plane 0 counts
    // Colour 5 has a 1 in plane 0, so every odd colour now matches and the result equals plane 0's
    // byte.
    EXPECT_EQ(m.memory().read8(kA000 + 6), 0b0101'0101);
}

TEST_F(EgaTest, OutsideThePlanesNothingHappens) {
    constexpr uint32_t kPast = Ega::kPlaneBytes;  // 28,000: the first byte past line 349
    fill(0, {0x11, 0x22, 0x33, 0x44});
    // Loads nonzero latches from a valid offset, so that a later read past the planes would show
    // if it changed them.
    m.memory().read8(kA000);
    m.memory().write8(kA000 + kPast, 0xFF);
    m.memory().write8(kA000 + 0xFFFF, 0xFF);
    EXPECT_EQ(m.memory().read8(kA000 + kPast), 0);
    EXPECT_EQ(m.memory().read8(kA000 + 0xFFFF), 0);
    // The failed read did not touch the latches.
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(m.ega().latch(p), 0x11 * (p + 1));
    const auto bytes = m.ega().planes_bytes();
    // The four bytes filled at offset 0 are the nonzero ones. An FFh stored at any other offset
    // would lower the count of zeros.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()) - 4);
}

TEST_F(EgaTest, TextModeDoesNotMapThePlanesAtA000) {
    set_mode(0x03);
    m.memory().write8(kA000 + 7, 0x5A);
    // at() does not go through the CPU's address space, so it can look at the planes while text
    // mode leaves them unmapped.
    EXPECT_EQ(at(7), (Planes{0, 0, 0, 0}));
    EXPECT_EQ(m.memory().read8(kA000 + 7), 0);
}

TEST_F(EgaTest, RegistersReadBackWhatWasLastWritten) {
    m.out8(0x3C4, Ega::kMapMask);
    m.out8(0x3C5, 0x05);
    EXPECT_EQ(m.in8(0x3C4), Ega::kMapMask);
    EXPECT_EQ(m.in8(0x3C5), 0x05);
    // A program that reads the mode register, changes the write mode and writes it back.
    m.out8(0x3CE, Ega::kMode);
    // Clears the two write mode bits and keeps the rest. The register is 0 after the mode set, so
    // 02h is expected.
    m.out8(0x3CF, static_cast<uint8_t>((m.in8(0x3CF) & ~0x03) | 0x02));
    EXPECT_EQ(m.ega().graphics(Ega::kMode), 0x02);
    // 16-bit writes: the index in the low byte, the value in the high byte.
    m.out16(0x3CE, 0x3C08);
    // A word write leaves its index selected, which is why the byte read from 3CFh next returns
    // the bit mask.
    EXPECT_EQ(m.in8(0x3CE), Ega::kBitMask);
    EXPECT_EQ(m.in8(0x3CF), 0x3C);
    m.out16(0x3C4, 0x0302);
    EXPECT_EQ(m.ega().sequencer(Ega::kMapMask), 0x03);
}

TEST_F(EgaTest, ModeSetResetsTheRegistersAndClearsThePlanes) {
    for (const uint8_t mode : {uint8_t{0x10}, uint8_t{0x03}}) {
        SCOPED_TRACE(mode);
        // The pass before may have ended in text mode, so each one returns to mode 10h first.
        set_mode(0x10);
        fill(100, {1, 2, 3, 4});
        // Each value written here differs from the one expected after the mode set, so a register
        // left alone fails its check.
        gc(Ega::kEnableSetReset, 0x0F);
        gc(Ega::kDataRotate, 0x1B);
        gc(Ega::kMode, 0x0A);
        gc(Ega::kBitMask, 0x01);
        seq(Ega::kMapMask, 0x02);
        set_mode(mode);
        EXPECT_EQ(m.ega().graphics(Ega::kEnableSetReset), 0x00);
        EXPECT_EQ(m.ega().graphics(Ega::kDataRotate), 0x00);
        EXPECT_EQ(m.ega().graphics(Ega::kMode), 0x00);
        EXPECT_EQ(m.ega().graphics(Ega::kBitMask), 0xFF);
        EXPECT_EQ(m.ega().sequencer(Ega::kMapMask), 0x0F);
        EXPECT_EQ(at(100), (Planes{0, 0, 0, 0}));
        // Drawn only through the CPU's path, as a program draws.
        set_mode(0x10);
        // From here to the check no mutable plane() is taken, and std::as_const picks the const
        // overload. The clearing must therefore work for bytes that arrived through write() alone.
        m.ega().write(200, 0x5A);
        set_mode(mode);
        for (size_t p = 0; p < 4; ++p) EXPECT_EQ(std::as_const(m.ega()).plane(p)[200], 0) << p;
    }
}

TEST_F(EgaTest, PlanesDumpPlaneZeroFirst) {
    fill(0, {0xA0, 0xA1, 0xA2, 0xA3});
    const auto bytes = m.ega().planes_bytes();
    // Stops the test on a wrong size, since the loop below indexes up to 84,000, the first byte of
    // plane 3.
    ASSERT_EQ(bytes.size(), 4u * 28000u);
    for (size_t p = 0; p < 4; ++p) EXPECT_EQ(bytes[p * 28000], 0xA0 + p);
}

}  // namespace
}  // namespace pc
