// What a file is, from its first bytes, in words for a person ("a PNG picture"): for the line
// that refuses a file given as a disk, so that it says what was given instead of what a boot
// sector of those bytes would hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pc::dos {

// How many first bytes kind_of looks at.
inline constexpr size_t kKindHeadBytes = 512;

// The kind of file that `head` (a file's first bytes, up to kKindHeadBytes) begins, or nothing
// for bytes that name no kind known here.
std::optional<std::string> kind_of(std::span<const uint8_t> head);

// A size for a person: "3.0 GB (3221225472 bytes)", "700 bytes".
std::string size_in_words(uint64_t bytes);

}  // namespace pc::dos
