/*
 * Turns the number or final letter of a key sequence into a PC key by searching a small table for
 * its key name, which key_by_name then resolves. Modifiers are not handled here.
 */
#include "terminal/csi_keys.h"

#include <array>
#include <string_view>
#include <utility>

namespace pc::host::term {

namespace {

// The numbering has gaps: F5 is 15 but F6 is 17, and 9, 10, 16 and 22 have no row, so they give no
// key.
constexpr std::array<std::pair<int, std::string_view>, 20> kTildeKeys = {{
    {1, "Home"}, {2, "Ins"}, {3, "Del"}, {4, "End"},  {5, "PgUp"}, {6, "PgDn"}, {7, "Home"},
    {8, "End"},  {11, "F1"}, {12, "F2"}, {13, "F3"},  {14, "F4"},  {15, "F5"},  {17, "F6"},
    {18, "F7"},  {19, "F8"}, {20, "F9"}, {21, "F10"}, {23, "F11"}, {24, "F12"},
}};

constexpr std::array<std::pair<char, std::string_view>, 10> kLetterKeys = {{
    {'A', "Up"},
    {'B', "Down"},
    {'C', "Right"},
    {'D', "Left"},
    {'H', "Home"},
    {'F', "End"},
    {'P', "F1"},
    {'Q', "F2"},
    {'R', "F3"},
    {'S', "F4"},
}};

template <typename Table, typename Id>
std::optional<ScanKey> look_up(const Table& table, Id id) {
    for (const auto& [row_id, name] : table) {
        // A row whose name key_by_name does not know gives an empty result, the same as a missing
        // row.
        if (row_id == id) return key_by_name(name);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScanKey> tilde_key(int number) {
    return look_up(kTildeKeys, number);
}

std::optional<ScanKey> letter_key(char final_byte) {
    return look_up(kLetterKeys, final_byte);
}

}  // namespace pc::host::term
