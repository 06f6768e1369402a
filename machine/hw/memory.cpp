#include "hw/memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace pc {

// Zeroed pages straight from the system: the megabyte costs nothing until a page of it is
// used, and most of it never is. A zero-filled array would touch every page at start-up.
Memory::Memory() : ram_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
    if (!ram_) throw std::bad_alloc();
}

void Memory::FreeRam::operator()(uint8_t* ram) const {
    std::free(ram);
}

namespace {
bool in_aperture(uint32_t addr) {
    return addr >= Memory::kApertureBase && addr < Memory::kApertureBase + Memory::kApertureSize;
}
}  // namespace

uint8_t Memory::read8(uint32_t addr) {
    addr &= kSize - 1;
    if (aperture_ && in_aperture(addr)) return aperture_->read(addr - kApertureBase);
    return ram_[addr];
}

void Memory::write8(uint32_t addr, uint8_t value) {
    addr &= kSize - 1;
    if (aperture_ && in_aperture(addr)) {
        aperture_->write(addr - kApertureBase, value);
        return;
    }
    ram_[addr] = value;
}

uint16_t Memory::read16(uint32_t addr) {
    return static_cast<uint16_t>(read8(addr) | (read8(addr + 1) << 8));
}

void Memory::write16(uint32_t addr, uint16_t value) {
    write8(addr, static_cast<uint8_t>(value));
    write8(addr + 1, static_cast<uint8_t>(value >> 8));
}

FarPtr Memory::read_far(uint32_t addr) {
    return FarPtr{read16(addr), read16(addr + 2)};
}

void Memory::write_far(uint32_t addr, FarPtr p) {
    write16(addr, p.offset);
    write16(addr + 2, p.segment);
}

std::span<uint8_t> Memory::ram(uint32_t addr, size_t length) {
    if (addr >= kSize) return {};
    return {ram_.get() + addr, std::min<size_t>(length, kSize - addr)};
}

std::span<const uint8_t> Memory::ram(uint32_t addr, size_t length) const {
    if (addr >= kSize) return {};
    return {ram_.get() + addr, std::min<size_t>(length, kSize - addr)};
}

}  // namespace pc
