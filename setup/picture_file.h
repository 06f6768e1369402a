// Loading SETUP.15 into the picture block through DOS.
#pragma once

#include "setup_state.h"

namespace setup {

// Where and how much of a file read_file_part reads.
struct FileRequest {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t position_high = 0;
    uint16_t position_low = 0;
    uint16_t length = 0;
};

// Opens the file named at `name` (read and write access, else read only), reads the request,
// closes it. False when the file cannot be opened, positioned or read; a short file is not a
// failure.
bool read_file_part(pc::Machine& m, pc::FarPtr name, const FileRequest& request);

// Reads the first 8000 bytes of .\SETUP.15 into the picture block; bytes past a short file's end
// read as 0. False when the file is missing or unreadable.
bool load_picture(pc::Machine& m, const SetupState& s);

}  // namespace setup
