// The DOS services (interrupt 21h) that setup calls, with their registers filled in. Each returns
// what DOS returns; a failed call gives std::nullopt (carry set).
#pragma once

#include <cstdint>
#include <optional>

#include "core/machine.h"

namespace setup::dos {

std::optional<uint16_t> program_segment(pc::Machine& m);  // 62h: the PSP of the running program
bool resize_block(pc::Machine& m, uint16_t segment, uint16_t paragraphs);  // 4Ah
std::optional<uint16_t> allocate(pc::Machine& m, uint16_t paragraphs);     // 48h
void print(pc::Machine& m, uint16_t segment, uint16_t offset);             // 09h, text ends at '$'
[[noreturn]] void terminate(pc::Machine& m, uint8_t code);                 // 4Ch

pc::FarPtr get_vector(pc::Machine& m, uint8_t n);          // 35h
void set_vector(pc::Machine& m, uint8_t n, pc::FarPtr p);  // 25h

// File services; the zero-ended path and the buffers lie in machine memory.
std::optional<uint16_t> open(pc::Machine& m, pc::FarPtr path, uint8_t access);  // 3Dh
// 3Dh with read and write access, or read access alone where writing is refused (a read-only
// file or drive): setup only reads through these handles.
std::optional<uint16_t> open_for_reading(pc::Machine& m, pc::FarPtr path);
std::optional<uint16_t> create(pc::Machine& m, pc::FarPtr path);  // 3Ch
bool close(pc::Machine& m, uint16_t handle);                      // 3Eh
std::optional<uint16_t> read(pc::Machine& m, uint16_t handle, pc::FarPtr buffer,
                             uint16_t count);  // 3Fh: bytes read
std::optional<uint16_t> write(pc::Machine& m, uint16_t handle, pc::FarPtr buffer,
                              uint16_t count);  // 40h: bytes written
std::optional<uint32_t> seek_from_start(pc::Machine& m, uint16_t handle,
                                        uint32_t position);  // 42h, AL = 0

}  // namespace setup::dos
