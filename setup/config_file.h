// CONFIG.QMB: three bytes, the first switch (0/1), the level (0-10, written as 2, 5, 7 or 10) and
// the second switch (0/1); and the settings as the options screen holds them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup_state.h"

namespace setup {

struct Settings {
    uint16_t first_switch = 0;   // 0-1
    uint16_t level_index = 0;    // 0-3
    uint16_t second_switch = 0;  // 0-1
    friend bool operator==(const Settings&, const Settings&) = default;
};

using ConfigImage = std::array<uint8_t, 3>;

inline constexpr int kLevelChoices = 4;

// Bytes outside their limits are read soundly: any non-zero switch byte means choice 1, and a
// level above 10 shows as the highest choice.
Settings decode_config(const ConfigImage& bytes);
ConfigImage encode_config(const Settings& settings);

// Reads as much of .\CONFIG.QMB as there is (at most 3 bytes) over 0, 0, 0; a file that cannot
// be opened leaves the settings at 0, 0, 0.
Settings read_config(pc::Machine& m, const SetupState& s);
// Creates .\CONFIG.QMB anew with the three bytes. False if it could not be written whole.
bool write_config(pc::Machine& m, const SetupState& s, const Settings& settings);

// What the host says on leaving, beside its line that names a file that could not be read (the
// DOS path in full): setup looks at no result of its read, so a CONFIG.QMB it could not read
// showed the settings of no file at all, and saving wrote those over it. Empty for other files.
std::string failed_read_meaning(std::string_view dos_path);

}  // namespace setup
