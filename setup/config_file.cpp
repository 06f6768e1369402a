/*
 * Converts between the three-byte settings file and the values the options screen edits, and moves
 * those bytes to and from disk through DOS. Both directions pass through one buffer in the
 * program's data segment, because DOS calls address machine memory, not host objects.
 */
#include "config_file.h"

#include <algorithm>

#include "dos_calls.h"
#include "program_data.h"

namespace setup {

namespace {

// Indexed by the level in the file: 0-2 give choice 0, 3-5 choice 1, 6-7 choice 2 and 8-10 choice
// 3.
constexpr std::array<uint8_t, 11> kLevelToIndex = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
// Each value must map back to its own index above, or a saved choice would change on the next
// read. A level of 4 loads as choice 1 and is saved as 5.
constexpr std::array<uint8_t, kLevelChoices> kIndexToLevel = {2, 5, 7, 10};

uint16_t switch_of(uint8_t byte) {
    return byte != 0 ? 1 : 0;
}

pc::FarPtr image_address(const SetupState& s) {
    return {data::kConfigImage, s.data_segment};
}
pc::FarPtr name_address(const SetupState& s) {
    return {data::kConfigName, s.data_segment};
}

}  // namespace

Settings decode_config(const ConfigImage& bytes) {
    const size_t level = std::min<size_t>(bytes[1], kLevelToIndex.size() - 1);
    return {switch_of(bytes[0]), kLevelToIndex[level], switch_of(bytes[2])};
}

ConfigImage encode_config(const Settings& settings) {
    const size_t index = std::min<size_t>(settings.level_index, kIndexToLevel.size() - 1);
    return {static_cast<uint8_t>(settings.first_switch & 1), kIndexToLevel[index],
            static_cast<uint8_t>(settings.second_switch & 1)};
}

Settings read_config(pc::Machine& m, const SetupState& s) {
    const auto image = m.memory().ram(pc::linear(image_address(s)), 3);
    // Clearing comes before the read, since a short or failed read leaves the remaining bytes as
    // they were.
    std::fill(image.begin(), image.end(), uint8_t{0});
    if (const auto handle = dos::open_for_reading(m, name_address(s))) {
        dos::read(m, *handle, image_address(s), 3);
        dos::close(m, *handle);
    }
    ConfigImage bytes{};
    std::copy(image.begin(), image.end(), bytes.begin());
    return decode_config(bytes);
}

bool write_config(pc::Machine& m, const SetupState& s, const Settings& settings) {
    const ConfigImage bytes = encode_config(settings);
    const auto image = m.memory().ram(pc::linear(image_address(s)), 3);
    std::copy(bytes.begin(), bytes.end(), image.begin());
    const auto handle = dos::create(m, name_address(s));
    if (!handle) return false;
    const auto written = dos::write(m, *handle, image_address(s), 3);
    // Closing happens even after a failed write, so the handle is not left open.
    const bool closed = dos::close(m, *handle);
    // DOS can report success with fewer bytes written when the disk is full, so the count is
    // compared too; an empty result never equals 3.
    return written == uint16_t{3} && closed;
}

std::string failed_read_meaning(std::string_view dos_path) {
    return dos_path.ends_with("\\CONFIG.QMB") ? "the settings shown were not the file's" : "";
}

}  // namespace setup
