/*
 * Wraps DOS calls: each function loads a register set, runs interrupt 21h through one helper and
 * picks its answer out of the registers that come back. Far pointers going in travel in DS:DX.
 * Handles come from open, open_for_reading or create, serve read, write and seek_from_start, and
 * stay open until the caller passes them to close.
 */
#include "dos_calls.h"

namespace setup::dos {

namespace {

constexpr uint8_t kDos = 0x21;

// Works on a copy of the registers: the caller's set stays as it was, so results must be taken
// from the returned one.
pc::Regs call(pc::Machine& m, uint8_t function, pc::Regs r = {}) {
    r.set_ah(function);
    m.int86(kDos, r);
    return r;
}

pc::Regs with_pointer(pc::FarPtr p) {
    pc::Regs r;
    r.ds = p.segment;
    r.dx = p.offset;
    return r;
}

}  // namespace

std::optional<uint16_t> program_segment(pc::Machine& m) {
    const pc::Regs r = call(m, 0x62);
    if (r.carry) return std::nullopt;
    return r.bx;
}

// Sizes are in paragraphs of 16 bytes: 100h paragraphs are 4096 bytes.
bool resize_block(pc::Machine& m, uint16_t segment, uint16_t paragraphs) {
    pc::Regs r;
    r.es = segment;
    r.bx = paragraphs;
    return !call(m, 0x4A, r).carry;
}

std::optional<uint16_t> allocate(pc::Machine& m, uint16_t paragraphs) {
    pc::Regs r;
    r.bx = paragraphs;
    r = call(m, 0x48, r);
    if (r.carry) return std::nullopt;
    return r.ax;
}

void print(pc::Machine& m, uint16_t segment, uint16_t offset) {
    // FarPtr takes the offset first, the reverse of this function's parameters.
    call(m, 0x09, with_pointer({offset, segment}));
}

void terminate(pc::Machine& m, uint8_t code) {
    pc::Regs r;
    r.set_al(code);
    call(m, 0x4C, r);
    // DOS does not come back from 4Ch; should a machine ever do, end the program all the same.
    m.exit(code);
}

pc::FarPtr get_vector(pc::Machine& m, uint8_t n) {
    pc::Regs r;
    r.set_al(n);
    r = call(m, 0x35, r);
    // The vector comes back in ES:BX, unlike the DS:DX that set_vector sends.
    return {r.bx, r.es};
}

void set_vector(pc::Machine& m, uint8_t n, pc::FarPtr p) {
    pc::Regs r = with_pointer(p);
    r.set_al(n);
    call(m, 0x25, r);
}

std::optional<uint16_t> open(pc::Machine& m, pc::FarPtr path, uint8_t access) {
    pc::Regs r = with_pointer(path);
    r.set_al(access);
    r = call(m, 0x3D, r);
    if (r.carry) return std::nullopt;
    return r.ax;
}

std::optional<uint16_t> open_for_reading(pc::Machine& m, pc::FarPtr path) {
    constexpr uint8_t kReadOnly = 0, kReadWrite = 2;
    // Any failure leads to the second try, not just a refused write; a missing file fails twice
    // and gives std::nullopt.
    if (const auto handle = open(m, path, kReadWrite)) return handle;
    return open(m, path, kReadOnly);
}

// An existing file of that name is cut to zero length.
std::optional<uint16_t> create(pc::Machine& m, pc::FarPtr path) {
    pc::Regs r = with_pointer(path);
    r.cx = 0;  // normal attributes
    r = call(m, 0x3C, r);
    if (r.carry) return std::nullopt;
    return r.ax;
}

bool close(pc::Machine& m, uint16_t handle) {
    pc::Regs r;
    r.bx = handle;
    return !call(m, 0x3E, r).carry;
}

// A count below the one asked for is a success, not a failure: it means the end of the file was
// reached, and 0 that nothing was left.
std::optional<uint16_t> read(pc::Machine& m, uint16_t handle, pc::FarPtr buffer, uint16_t count) {
    pc::Regs r = with_pointer(buffer);
    r.bx = handle;
    r.cx = count;
    r = call(m, 0x3F, r);
    if (r.carry) return std::nullopt;
    return r.ax;
}

// A full disk shows as a short count with carry clear, so a caller must compare the result with
// `count` as well as test for std::nullopt.
std::optional<uint16_t> write(pc::Machine& m, uint16_t handle, pc::FarPtr buffer, uint16_t count) {
    pc::Regs r = with_pointer(buffer);
    r.bx = handle;
    r.cx = count;
    r = call(m, 0x40, r);
    if (r.carry) return std::nullopt;
    return r.ax;
}

std::optional<uint32_t> seek_from_start(pc::Machine& m, uint16_t handle, uint32_t position) {
    pc::Regs r;
    r.set_al(0);
    r.bx = handle;
    // The position is split over CX:DX: 12345h goes in as CX = 1, DX = 2345h. The new position
    // returns in DX:AX and is joined the same way.
    r.cx = static_cast<uint16_t>(position >> 16);
    r.dx = static_cast<uint16_t>(position);
    r = call(m, 0x42, r);
    if (r.carry) return std::nullopt;
    return static_cast<uint32_t>(r.dx) << 16 | r.ax;
}

}  // namespace setup::dos
