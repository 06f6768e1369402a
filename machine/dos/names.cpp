#include "dos/names.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace pc::dos {
namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtLength = 3;

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string to_upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

bool all_name_chars(std::string_view s) {
    return std::all_of(s.begin(), s.end(), is_name_char);
}

// The characters of a host name part that may stand in an alias, upper case. A character that is
// not allowed becomes '_', except spaces and dots, which are dropped; a multi-byte UTF-8
// sequence becomes one '_'.
std::string alias_chars(std::string_view s) {
    std::string out;
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '.') continue;
        if (byte >= 0x80 && byte < 0xC0) continue;  // UTF-8 continuation byte
        out += is_name_char(c) ? upper(c) : '_';
    }
    return out;
}

}  // namespace

bool is_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool is_valid_short_name(std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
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
    if (base.empty() || !all_name_chars(base) || !all_name_chars(ext)) return std::nullopt;
    base = base.substr(0, kBaseLength);
    ext = ext.substr(0, kExtLength);
    std::string out;  // at most 12 characters: no allocation
    out.reserve(base.size() + 1 + ext.size());
    std::transform(base.begin(), base.end(), std::back_inserter(out), upper);
    if (!ext.empty()) {
        out += '.';
        std::transform(ext.begin(), ext.end(), std::back_inserter(out), upper);
    }
    return out;
}

std::vector<std::string> assign_short_names(std::span<const std::string> sorted_host_names) {
    std::vector<std::string> names(sorted_host_names.size());
    std::unordered_set<std::string> used;
    used.reserve(names.size());
    // Valid short names first, so that no alias takes the name of a real entry.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!is_valid_short_name(sorted_host_names[i])) continue;
        std::string name = to_upper(sorted_host_names[i]);
        if (used.insert(name).second) names[i] = std::move(name);
    }
    // Each alias takes the lowest free number of its stem: the base cut to leave room for "~"
    // and the number's digits, and the extension. All the candidates of one stem and width are
    // fixed by them, and names taken stay taken, so each stem's search goes on where its last
    // one stopped: every name is looked at about once, however many share a stem.
    std::unordered_map<std::string, unsigned> next_free;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) continue;
        std::string_view host = sorted_host_names[i];
        const size_t first = host.find_first_not_of('.');
        host = first == std::string_view::npos ? std::string_view{} : host.substr(first);
        const size_t dot = host.rfind('.');
        std::string base = alias_chars(host.substr(0, dot));
        std::string ext = dot == std::string_view::npos ? "" : alias_chars(host.substr(dot + 1));
        if (base.empty()) base.push_back('_');
        ext = ext.substr(0, kExtLength);
        unsigned lowest = 1;  // of the numbers with `digits` digits
        for (size_t digits = 1; names[i].empty() && digits < kBaseLength; ++digits) {
            const std::string stem = base.substr(0, kBaseLength - 1 - digits);
            // '/' never stands in a stem or an extension.
            unsigned& n =
                next_free.try_emplace(stem + '/' + std::to_string(digits) + '/' + ext, lowest)
                    .first->second;
            const unsigned end = lowest * 10;
            for (; n < end; ++n) {
                std::string alias = stem + '~' + std::to_string(n);
                if (!ext.empty()) {
                    alias += '.';
                    alias += ext;
                }
                if (used.insert(alias).second) {
                    names[i] = std::move(alias);
                    ++n;
                    break;
                }
            }
            lowest = end;
        }
    }
    return names;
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
        out[i] = upper(part[i]);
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
