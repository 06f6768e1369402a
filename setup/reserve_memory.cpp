#include "reserve_memory.h"

#include "dos_calls.h"
#include "program_data.h"

namespace setup {

namespace {

[[noreturn]] void memory_error(pc::Machine& m, const SetupState& s) {
    // Still in text mode with nothing hooked: there is nothing to restore.
    dos::print(m, s.data_segment, data::kMemoryMessage);
    dos::terminate(m, kExitNoMemory);
}

}  // namespace

void reserve_memory(pc::Machine& m, SetupState& s, uint16_t psp) {
    // A failed resize shows up as a failed allocation below.
    dos::resize_block(m, psp, kProgramParagraphs);
    const auto spare = dos::allocate(m, kSpareParagraphs);
    if (!spare) memory_error(m, s);
    s.spare_block = *spare;
    const auto picture = dos::allocate(m, kPictureParagraphs);
    if (!picture) memory_error(m, s);
    s.picture_block = *picture;
}

}  // namespace setup
