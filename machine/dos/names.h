// 8.3 names in code page 437: which names are valid, how a name a program gives becomes a
// directory entry name, the name a host name has as it is, and wildcard matching.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// A character that may stand in a short name: letters in either case, digits, the ASCII signs DOS
// takes, and every character of code page 437 from 80h up.
bool is_name_char(char c);

// True for NAME or NAME.EXT with 1-8 and 1-3 name characters; case is not considered.
bool is_valid_short_name(std::string_view name);

// A name as a program gives it, as the directory entry it names or creates: upper case by DOS's
// table (dos_upper), the base cut to 8 and the extension to 3 characters, a trailing dot dropped.
// Empty when the name cannot be a short name (no base, a second dot, a wildcard or another invalid
// character).
std::optional<std::string> to_short_name(std::string_view name);

// The short name a host name (UTF-8) has as it is: itself in code page 437, upper case, where
// that is a valid short name; else nothing.
std::optional<std::string> own_short_name(std::string_view host_name);

// An 11-character field form of a name or pattern: base padded to 8, extension padded to 3,
// '*' expanded to '?' up to the end of its part.
using FieldName = std::array<char, 11>;
FieldName pattern_fields(std::string_view pattern);
FieldName name_fields(std::string_view name);  // "." and ".." are kept as they are
bool fields_match(const FieldName& pattern, const FieldName& name);

bool has_wildcards(std::string_view name);

}  // namespace pc::dos
