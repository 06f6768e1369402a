// DOS file services by handle (3Ch-42h), with paths and buffers in machine memory.
#include <gtest/gtest.h>

#include "dos/failing_close_disk.h"
#include "dos/machine_fixture.h"

namespace pc {
namespace {

// Offsets in the program's own segment, past the 256 bytes of its PSP. A path may take 256 bytes,
// its final zero included, before it would run into the buffer.
constexpr uint16_t kPathAt = 0x100, kBufferAt = 0x200;

// Each helper loads the registers for one DOS function, with the function number in AH, and
// returns them as they stand after the call. Callers look at carry first: when it is clear AX
// holds the result, and when it is set AX holds the error number.
class DosHandles : public test::DosMachine {
  protected:
    Regs create(std::string_view path) {
        // DOS finds the end of a path by its zero byte, which a string_view does not supply.
        const FarPtr p = poke(kPathAt, std::string(path) + '\0');
        Regs r;
        r.ax = 0x3C00;
        r.ds = p.segment;
        r.dx = p.offset;
        return dos_call(r);
    }
    Regs open(std::string_view path, uint8_t mode) {
        const FarPtr p = poke(kPathAt, std::string(path) + '\0');
        Regs r;
        // The access mode travels in AL, so mode 2 gives AX = 0x3D02.
        r.ax = static_cast<uint16_t>(0x3D00 | mode);
        r.ds = p.segment;
        r.dx = p.offset;
        return dos_call(r);
    }
    Regs close(uint16_t handle) {
        Regs r;
        r.ax = 0x3E00;
        r.bx = handle;
        return dos_call(r);
    }
    Regs read(uint16_t handle, uint16_t count) {
        Regs r;
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = count;
        r.ds = m.psp_segment();
        // The bytes land where buffer() looks for them. Each read or write reuses this place, so
        // check the contents before the next call.
        r.dx = kBufferAt;
        return dos_call(r);
    }
    Regs write(uint16_t handle, std::string_view bytes) {
        const FarPtr b = poke(kBufferAt, bytes);
        Regs r;
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = static_cast<uint16_t>(bytes.size());
        r.ds = b.segment;
        r.dx = b.offset;
        return dos_call(r);
    }
    Regs seek(uint16_t handle, uint8_t whence, int32_t offset) {
        Regs r;
        r.ax = static_cast<uint16_t>(0x4200 | whence);
        r.bx = handle;
        // The signed offset is split over CX:DX in two's complement: -3 is 0xFFFFFFFD, so CX is
        // 0xFFFF and DX is 0xFFFD.
        r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
        r.dx = static_cast<uint16_t>(offset);
        return dos_call(r);
    }
    std::string buffer(size_t length) { return peek(FarPtr{kBufferAt, m.psp_segment()}, length); }
};

TEST_F(DosHandles, CreateWritesANewFileAndTruncatesAnOldOne) {
    host_file("OLD.DAT", "old contents");
    for (const char* name : {"NEW.DAT", "old.dat"}) {
        SCOPED_TRACE(name);
        const Regs h = create(name);
        ASSERT_FALSE(h.carry);
        const Regs w = write(h.ax, "abc");
        EXPECT_FALSE(w.carry);
        EXPECT_EQ(w.ax, 3);
        EXPECT_FALSE(close(h.ax).carry);
    }
    EXPECT_EQ(host_contents("NEW.DAT"), "abc");
    EXPECT_EQ(host_contents("OLD.DAT"), "abc");
}

TEST_F(DosHandles, ReadWriteModeReadsWritesAndSeeks) {
    host_file("CONFIG.QMB", "0123456789");
    const Regs h = open("C:\\config.qmb", 2);
    ASSERT_FALSE(h.carry);

    Regs r = read(h.ax, 4);
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(buffer(4), "0123");
    r = seek(h.ax, 0, 1);  // from the start
    EXPECT_FALSE(r.carry);
    // The new position comes back as 32 bits, with the high half in DX and the low half in AX.
    EXPECT_EQ(r.dx << 16 | r.ax, 1);
    EXPECT_EQ(write(h.ax, "XY").ax, 2);
    r = seek(h.ax, 2, -3);  // three before the end
    EXPECT_EQ(r.dx << 16 | r.ax, 7);
    r = read(h.ax, 100);  // fewer bytes than asked for are there
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(buffer(3), "789");
    r = read(h.ax, 100);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.ax, 0);  // at the end

    r = seek(h.ax, 1, -5);  // from the current position (10)
    EXPECT_EQ(r.dx << 16 | r.ax, 5);
    EXPECT_EQ(write(h.ax, "").ax, 0);  // a write of no bytes cuts the file here
    EXPECT_FALSE(close(h.ax).carry);
    // "XY" written at 1 made "0XY3456789", and the empty write at 5 kept the first five bytes.
    EXPECT_EQ(host_contents("CONFIG.QMB"), "0XY34");
}

TEST_F(DosHandles, LargePositionsComeBackInDxAx) {
    const Regs h = create("BIG.DAT");
    ASSERT_FALSE(h.carry);
    // The file is still empty: a seek beyond the end is allowed and returns the position asked
    // for.
    const Regs r = seek(h.ax, 0, 0x12345);
    EXPECT_FALSE(r.carry);
    EXPECT_EQ(r.dx, 0x0001);
    EXPECT_EQ(r.ax, 0x2345);
}

TEST_F(DosHandles, ErrorsSetCarryAndTheDosNumber) {
    host_file("THERE.DAT", "x");
    struct Case {
        const char* name;
        Regs result;
        int error;
    };
    // The calls are made while this table is being filled, in row order; the loop below just
    // checks the registers they returned.
    const Case cases[] = {
        {"open a missing file", open("MISSING.DAT", 2), dos::kFileNotFound},
        {"open in a missing directory", open("NODIR\\X.DAT", 0), dos::kPathNotFound},
        {"open with a bad access mode", open("THERE.DAT", 3), dos::kInvalidAccess},
        {"create in a missing directory", create("NODIR\\X.DAT"), dos::kPathNotFound},
        {"open on a drive that is not there", open("Q:\\X.DAT", 0), dos::kInvalidDrive},
        {"close a handle never opened", close(12), dos::kInvalidHandle},
        {"read a handle never opened", read(12, 1), dos::kInvalidHandle},
        {"write a handle never opened", write(12, "a"), dos::kInvalidHandle},
        {"seek a handle never opened", seek(12, 0, 0), dos::kInvalidHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.result.carry);
        EXPECT_EQ(c.result.ax, c.error);
    }
}

TEST_F(DosHandles, ReadOnlyAccessRefusesWrites) {
    host_file("R.DAT", "abc");
    const Regs h = open("R.DAT", 0);
    ASSERT_FALSE(h.carry);
    const Regs w = write(h.ax, "z");
    EXPECT_TRUE(w.carry);
    EXPECT_EQ(w.ax, dos::kAccessDenied);
    EXPECT_EQ(host_contents("R.DAT"), "abc");
}

TEST_F(DosHandles, AHostCloseThatFailsSetsCarryAndTheError) {
    // Replaces the fixture's C: with a disk on the same directory whose closes fail. Create and
    // write still succeed, so the error can come from the close alone.
    ASSERT_FALSE(m.dos().mount_disk('C', dos::test::FailingCloseDisk::at(root_)).has_value());
    const Regs h = create("LOST.DAT");
    ASSERT_FALSE(h.carry);
    EXPECT_FALSE(write(h.ax, "data").carry);
    const Regs c = close(h.ax);
    EXPECT_TRUE(c.carry);
    EXPECT_EQ(c.ax, dos::kAccessDenied);
    // The handle is gone all the same.
    EXPECT_EQ(close(h.ax).ax, dos::kInvalidHandle);
}

TEST_F(DosHandles, StandardOutputHandleAndPrintString) {
    // Handle 1 is there without an open, as DOS programs expect.
    EXPECT_EQ(write(1, "to stdout").ax, 9);
    // Function 9 prints up to the dollar sign and leaves it out, so the text has no zero at its
    // end and no length is passed.
    const FarPtr text = poke(0x300, "NO memory $ not this");
    Regs r;
    r.ax = 0x0900;
    r.ds = text.segment;
    r.dx = text.offset;
    dos_call(r);
    EXPECT_EQ(record.stdout_text(), "to stdoutNO memory ");
}

TEST_F(DosHandles, TerminateEndsTheProgramWithItsCode) {
    const int code = m.run([](Machine& machine) {
        Regs r;
        // AL carries the exit code, here 7. The call does not return to the lambda; it ends run
        // with that code.
        r.ax = 0x4C07;
        machine.int86(0x21, r);
        return 99;  // not reached
    });
    EXPECT_EQ(code, 7);
}

}  // namespace
}  // namespace pc
