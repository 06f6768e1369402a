// 8.3 names: which names are valid, how a name a program gives becomes a directory entry name,
// the short aliases of host names that are not 8.3 names, and wildcard matching.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// A character that may stand in a short name (either case for letters; only ASCII).
bool is_name_char(char c);

// True for NAME or NAME.EXT with 1-8 and 1-3 name characters; case is not considered.
bool is_valid_short_name(std::string_view name);

// A name as a program gives it, as the directory entry it names or creates: upper case, the
// base cut to 8 and the extension to 3 characters, a trailing dot dropped. Empty when the name
// cannot be a short name (no base, a second dot, a wildcard or another invalid character).
std::optional<std::string> to_short_name(std::string_view name);

// The short names of the entries of one directory, given its host names sorted by byte value
// (the result is parallel to the input). Valid short names are kept in upper case; the others,
// and the second of two names equal but for case, get NAME~N.EXT aliases. Deterministic: the
// same set of host names always gives the same result.
std::vector<std::string> assign_short_names(std::span<const std::string> sorted_host_names);

// An 11-character field form of a name or pattern: base padded to 8, extension padded to 3,
// '*' expanded to '?' up to the end of its part.
using FieldName = std::array<char, 11>;
FieldName pattern_fields(std::string_view pattern);
FieldName name_fields(std::string_view name);  // "." and ".." are kept as they are
bool fields_match(const FieldName& pattern, const FieldName& name);

bool has_wildcards(std::string_view name);

}  // namespace pc::dos
