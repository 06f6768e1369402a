/*
 * Reads part of a file into machine memory with one open, seek, read and close, and uses that to
 * fill the picture block's file area.
 */
#include "picture_file.h"

#include <algorithm>

#include "dos_calls.h"
#include "picture_format.h"
#include "program_data.h"

namespace setup {

bool read_file_part(pc::Machine& m, pc::FarPtr name, const FileRequest& request) {
    const auto handle = dos::open_for_reading(m, name);
    if (!handle) return false;
    const uint32_t position =
        static_cast<uint32_t>(request.position_high) << 16 | request.position_low;
    // The read is tried only if the seek succeeded, and the result is kept in ok so that the
    // handle is closed on failure too.
    const bool ok =
        dos::seek_from_start(m, *handle, position).has_value() &&
        dos::read(m, *handle, {request.offset, request.segment}, request.length).has_value();
    dos::close(m, *handle);
    return ok;
}

bool load_picture(pc::Machine& m, const SetupState& s) {
    // A short file leaves the rest of the area as zeros: empty label entries, blank tiles.
    auto area =
        m.memory().ram(pc::linear(s.picture_block, picture::kFileData), picture::kFileBytes);
    std::fill(area.begin(), area.end(), uint8_t{0});
    const FileRequest request{s.picture_block, picture::kFileData, 0, 0, picture::kFileBytes};
    return read_file_part(m, {data::kPictureName, s.data_segment}, request);
}

}  // namespace setup
