// Start-up memory: the program's own block shrunk, then a spare block and the picture block taken
// from DOS. Without them the run ends with the memory message.
#pragma once

#include "setup_state.h"

namespace setup {

inline constexpr uint16_t kProgramParagraphs = 4000;
inline constexpr uint16_t kSpareParagraphs = 4096;
inline constexpr uint16_t kPictureParagraphs = 1000;
inline constexpr uint8_t kExitNoMemory = 1;

// Fills spare_block and picture_block, or prints the memory message and ends the program.
void reserve_memory(pc::Machine& m, SetupState& s, uint16_t psp);

}  // namespace setup
