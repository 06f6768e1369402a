/*
 * Checks, converts and matches 8.3 names, splitting each at its first dot into a base and an
 * extension. Two routes lead to a stored name: to_short_name cuts what is too long, while
 * own_short_name refuses it. For searches, pattern_fields and name_fields bring both sides to the
 * same 11 characters, which fields_match then compares by position. That comparison is exact, so
 * both sides need the same case folding, done here by dos_upper.
 */
#include "dos/names.h"

#include <algorithm>
#include <iterator>

#include "dos/code_page.h"

namespace pc::dos {
namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtLength = 3;

std::string to_upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), dos_upper);
    return out;
}

bool all_name_chars(std::string_view s) {
    return std::all_of(s.begin(), s.end(), is_name_char);
}

}  // namespace

bool is_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // Where char is signed, codes from 80h up are negative, so without the cast this test would
    // never hold.
    if (static_cast<uint8_t>(c) >= 0x80) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool is_valid_short_name(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    // A second dot ends up in the extension and fails there, as '.' is no name character.
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > kBaseLength || !all_name_chars(base)) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > kExtLength)) return false;
    return all_name_chars(ext);
}

std::optional<std::string> to_short_name(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    const size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    // Checked before the cut, so a bad character beyond the eighth still refuses the name.
    // "longfilename.text" passes and becomes "LONGFILE.TEX".
    if (base.empty() || !all_name_chars(base) || !all_name_chars(ext)) return std::nullopt;
    base = base.substr(0, kBaseLength);
    ext = ext.substr(0, kExtLength);
    std::string out;  // at most 12 characters: no allocation
    out.reserve(base.size() + 1 + ext.size());
    std::transform(base.begin(), base.end(), std::back_inserter(out), dos_upper);
    if (!ext.empty()) {
        out += '.';
        std::transform(ext.begin(), ext.end(), std::back_inserter(out), dos_upper);
    }
    return out;
}

std::optional<std::string> own_short_name(std::string_view host_name) {
    // Converted first, so that the length limits count characters and not UTF-8 bytes.
    auto name = cp437_from_utf8(host_name);
    if (!name || !is_valid_short_name(*name)) return std::nullopt;
    return to_upper(*name);
}

namespace {

// Fills `out` from `part`: characters upper case, '*' turns the rest into '?', blanks after.
void fill_fields(std::string_view part, char* out, size_t length) {
    size_t i = 0;
    for (; i < length && i < part.size(); ++i) {
        if (part[i] == '*') {
            std::fill(out + i, out + length, '?');
            return;
        }
        out[i] = dos_upper(part[i]);
    }
    std::fill(out + i, out + length, ' ');
}

}  // namespace

FieldName pattern_fields(std::string_view pattern) {
    FieldName fields{};
    const size_t dot = pattern.find('.');
    fill_fields(pattern.substr(0, dot), fields.data(), kBaseLength);
    const std::string_view ext = dot == std::string_view::npos ? "" : pattern.substr(dot + 1);
    fill_fields(ext, fields.data() + kBaseLength, kExtLength);
    return fields;
}

FieldName name_fields(std::string_view name) {
    // Splitting at the dot would leave the base blank, so these two are copied whole.
    if (name == "." || name == "..") {
        FieldName fields{};
        fields.fill(' ');
        std::copy(name.begin(), name.end(), fields.begin());
        return fields;
    }
    return pattern_fields(name);
}

bool fields_match(const FieldName& pattern, const FieldName& name) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace pc::dos
