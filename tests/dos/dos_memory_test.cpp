// DOS memory services (48h, 49h, 4Ah) over the conventional memory that --memory gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/machine.h"
#include "dos/dos.h"

namespace pc {
namespace {

Regs dos_call(Machine& m, Regs r) {
    m.int86(0x21, r);
    return r;
}

Regs resize(Machine& m, uint16_t segment, uint16_t paragraphs) {
    Regs r;
    r.ax = 0x4A00;
    r.es = segment;
    r.bx = paragraphs;
    return dos_call(m, r);
}

Regs allocate(Machine& m, uint16_t paragraphs) {
    Regs r;
    r.ax = 0x4800;
    r.bx = paragraphs;
    return dos_call(m, r);
}

Regs release(Machine& m, uint16_t segment) {
    Regs r;
    r.ax = 0x4900;
    r.es = segment;
    return dos_call(m, r);
}

uint16_t psp(Machine& m) {
    Regs r;
    r.ax = 0x6200;
    return dos_call(m, r).bx;
}

// The paragraphs from a block's segment to the top of memory, less one header paragraph for
// every block that follows.
int top_of(unsigned kb) {
    return static_cast<int>(kb * 64);
}

struct MemoryCase {
    unsigned kb;
    bool program_fits, spare_fits, picture_fits;
};

// The start-up of a graphics program: its own block cut to 4000 paragraphs, then 4096 and 1000
// more. Each result is checked against what is left at that point, worked out from the top.
constexpr MemoryCase kMemoryCases[] = {
    {640, true, true, true},   {160, true, true, true},   {144, true, true, false},
    {128, true, false, false}, {64, false, false, false},
};

TEST(DosMemory, ProgramBlockResizeThenTwoAllocations) {
    for (const MemoryCase& c : kMemoryCases) {
        SCOPED_TRACE(c.kb);
        Machine m(MachineConfig{c.kb});
        const uint16_t own = psp(m);
        const int top = top_of(c.kb);

        const Regs shrink = resize(m, own, 4000);
        const int own_max = top - own;  // the whole rest of memory was the program's
        ASSERT_EQ(!shrink.carry, c.program_fits);
        if (shrink.carry) {
            EXPECT_EQ(shrink.ax, dos::kInsufficientMemory);
            EXPECT_EQ(shrink.bx, own_max);
        }

        const int own_size = shrink.carry ? own_max : 4000;
        const int free_after_program = std::max(0, top - (own + own_size) - 1);
        const Regs spare = allocate(m, 4096);
        ASSERT_EQ(!spare.carry, c.spare_fits);
        if (spare.carry) {
            EXPECT_EQ(spare.ax, dos::kInsufficientMemory);
            EXPECT_EQ(spare.bx, free_after_program);
            continue;
        }
        EXPECT_EQ(spare.ax, own + 4000 + 1);  // first fit: right after the program's block

        const Regs picture = allocate(m, 1000);
        ASSERT_EQ(!picture.carry, c.picture_fits);
        if (picture.carry) {
            EXPECT_EQ(picture.ax, dos::kInsufficientMemory);
            EXPECT_EQ(picture.bx, free_after_program - 4096 - 1);
        } else {
            EXPECT_EQ(picture.ax, spare.ax + 4096 + 1);
        }
    }
}

TEST(DosMemory, ProgramBlockStartsWithItsSegmentPrefix) {
    Machine m;
    const uint16_t own = psp(m);
    EXPECT_EQ(m.psp_segment(), own);
    EXPECT_EQ(m.memory().read8(linear(own, 0)), 0xCD);  // INT 20h
    EXPECT_EQ(m.memory().read8(linear(own, 1)), 0x20);
    EXPECT_EQ(m.memory().read16(linear(own, 2)), 0xA000);  // end of its memory at 640 KB
    // The program has all the memory: nothing is left to allocate.
    const Regs r = allocate(m, 1);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.bx, 0);
}

TEST(DosMemory, FreedBlocksAreReusedAndMerged) {
    Machine m;
    ASSERT_FALSE(resize(m, psp(m), 100).carry);
    const uint16_t a = allocate(m, 10).ax;
    const uint16_t b = allocate(m, 10).ax;
    const uint16_t c = allocate(m, 10).ax;
    ASSERT_FALSE(release(m, a).carry);
    ASSERT_FALSE(release(m, b).carry);
    // a and b merged: 10 + 1 + 10 paragraphs fit where they were, before c.
    const Regs merged = allocate(m, 21);
    ASSERT_FALSE(merged.carry);
    EXPECT_EQ(merged.ax, a);
    EXPECT_LT(merged.ax, c);
}

TEST(DosMemory, ResizeGrowsIntoFreeSpaceAndReportsTheMaximum) {
    Machine m(MachineConfig{128});
    const uint16_t own = psp(m);
    ASSERT_FALSE(resize(m, own, 1000).carry);
    const uint16_t block = allocate(m, 100).ax;
    ASSERT_FALSE(release(m, block).carry);
    ASSERT_FALSE(resize(m, own, 1050).carry);  // into the space the block left
    const Regs too_big = resize(m, own, 0xFFFF);
    EXPECT_TRUE(too_big.carry);
    EXPECT_EQ(too_big.ax, dos::kInsufficientMemory);
    EXPECT_EQ(too_big.bx, top_of(128) - own);
}

TEST(DosMemory, UnknownBlocksAreRefused) {
    Machine m;
    ASSERT_FALSE(resize(m, psp(m), 100).carry);
    for (const uint16_t segment :
         {uint16_t{0x1234}, uint16_t{0}, static_cast<uint16_t>(psp(m) + 1)}) {
        SCOPED_TRACE(segment);
        Regs r = resize(m, segment, 10);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, dos::kInvalidMemoryBlock);
        r = release(m, segment);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, dos::kInvalidMemoryBlock);
    }
    const uint16_t block = allocate(m, 5).ax;
    ASSERT_FALSE(release(m, block).carry);
    EXPECT_TRUE(release(m, block).carry);  // already free
}

}  // namespace
}  // namespace pc
