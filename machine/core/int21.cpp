// Interrupt 21h: the DOS functions that programs call directly. Results follow DOS: carry clear
// and the result in AX (DX:AX for a file position), or carry set and the error number in AX.
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "dos/dos.h"
#include "dos/host_errors.h"

namespace pc {

namespace {

// DOS paths are at most 128 bytes with their zero.
constexpr size_t kMaxPath = 128;
// Handles that DOS opens for every program: standard output and standard error.
constexpr uint16_t kStdout = 1, kStderr = 2;

void fail(Regs& r, int error) {
    r.carry = true;
    r.ax = static_cast<uint16_t>(error);
}

// Offsets wrap inside the segment, as a 16-bit pointer does.
uint32_t at(uint16_t segment, uint16_t offset, size_t i) {
    return linear(segment, static_cast<uint16_t>(offset + i));
}

std::optional<std::string> asciiz(Memory& mem, uint16_t segment, uint16_t offset) {
    std::string text;
    for (size_t i = 0; i < kMaxPath; ++i) {
        const char c = static_cast<char>(mem.read8(at(segment, offset, i)));
        if (c == '\0') return text;
        text.push_back(c);
    }
    return std::nullopt;
}

// A negative result of the handle calls is the DOS error number.
void handle_result(Regs& r, long result) {
    if (result < 0) {
        fail(r, static_cast<int>(-result));
    } else {
        r.ax = static_cast<uint16_t>(result);
    }
}

void read_file(Machine& m, Regs& r) {
    std::vector<uint8_t> buffer(r.cx);
    const long got = m.dos().read(r.bx, buffer.data(), buffer.size());
    if (got > 0) {
        for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
            m.memory().write8(at(r.ds, r.dx, i), buffer[i]);
        }
    }
    handle_result(r, got);
}

void write_file(Machine& m, Regs& r) {
    std::vector<uint8_t> buffer(r.cx);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = m.memory().read8(at(r.ds, r.dx, i));
    if (r.bx == kStdout || r.bx == kStderr) {
        const size_t written = m.write_stdout(
            std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
        // Part of it written is a short count, as for a full disk; none of it, the host's error.
        if (written == 0 && !buffer.empty()) {
            fail(r, dos::dos_error_from_errno(m.stdout_error()));
        } else {
            r.ax = static_cast<uint16_t>(written);
        }
        return;
    }
    handle_result(r, m.dos().write(r.bx, buffer.data(), buffer.size()));
}

void seek_file(Machine& m, Regs& r) {
    const auto offset = static_cast<int32_t>((uint32_t{r.cx} << 16) | r.dx);
    const long position = m.dos().seek(r.bx, offset, r.al());
    if (position < 0) {
        fail(r, static_cast<int>(-position));
        return;
    }
    r.ax = static_cast<uint16_t>(position);
    r.dx = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
}

void memory_result(Regs& r, dos::ArenaResult result) {
    if (result.ok()) return;
    fail(r, result.error);
    if (result.error == dos::kInsufficientMemory) r.bx = result.value;
}

}  // namespace

void dos_service(Machine& m, Regs& r) {
    Memory& mem = m.memory();
    r.carry = false;
    switch (r.ah()) {
        case 0x02: {
            const char c = static_cast<char>(r.dl());
            m.write_stdout(std::string_view(&c, 1));
            break;
        }
        case 0x09: {
            // Text at DS:DX up to "$"; bounded to one segment.
            std::string text;
            for (size_t i = 0; i < 0x10000; ++i) {
                const char c = static_cast<char>(mem.read8(at(r.ds, r.dx, i)));
                if (c == '$') break;
                text.push_back(c);
            }
            m.write_stdout(text);
            break;
        }
        case 0x19:
            r.set_al(static_cast<uint8_t>(m.dos().getdisk()));
            break;
        case 0x25:
            m.set_vector(r.al(), FarPtr{r.dx, r.ds});
            break;
        case 0x30:
            r.ax = 0x0005;
            break;  // version 5.0
        case 0x35: {
            const FarPtr p = m.get_vector(r.al());
            r.bx = p.offset;
            r.es = p.segment;
            break;
        }
        case 0x3C:
        case 0x3D: {
            const auto path = asciiz(mem, r.ds, r.dx);
            if (!path) {
                fail(r, dos::kPathNotFound);
                break;
            }
            // 3Ch ignores the attributes in CX: host files carry none but read-only.
            handle_result(r, r.ah() == 0x3C ? m.dos().create(*path) : m.dos().open(*path, r.al()));
            break;
        }
        case 0x3E:
            handle_result(r, m.dos().close(r.bx));
            break;
        case 0x3F:
            read_file(m, r);
            break;
        case 0x40:
            write_file(m, r);
            break;
        case 0x42:
            seek_file(m, r);
            break;
        case 0x48: {
            const auto result = m.memory_arena().allocate(r.bx, m.psp_segment());
            memory_result(r, result);
            if (result.ok()) r.ax = result.value;
            break;
        }
        case 0x49:
            memory_result(r, m.memory_arena().release(r.es));
            break;
        case 0x4A:
            memory_result(r, m.memory_arena().resize(r.es, r.bx));
            break;
        case 0x4C:
            m.exit(r.al());
        case 0x51:
        case 0x62:
            r.bx = m.psp_segment();
            break;
        default:
            fail(r, dos::kInvalidFunction);
            break;
    }
}

}  // namespace pc
