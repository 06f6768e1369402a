#include "dos/names.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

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

// The characters of a host name part (UTF-8) that may stand in an alias, upper case, in code
// page 437. A character that is not allowed, or that the code page lacks, becomes one '_', as
// does each byte that is not UTF-8; spaces and dots are dropped.
std::string alias_chars(std::string_view s) {
    std::string out;
    for (size_t at = 0; at < s.size();) {
        const auto c = next_utf8(s, at);
        if (c == U' ' || c == U'.') continue;
        const auto code = c ? cp437_of(*c) : std::nullopt;
        const char upper = code ? dos_upper(static_cast<char>(*code)) : '_';
        out += is_name_char(upper) ? upper : '_';
    }
    return out;
}

}  // namespace

bool is_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (static_cast<uint8_t>(c) >= 0x80) return true;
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
    std::transform(base.begin(), base.end(), std::back_inserter(out), dos_upper);
    if (!ext.empty()) {
        out += '.';
        std::transform(ext.begin(), ext.end(), std::back_inserter(out), dos_upper);
    }
    return out;
}

std::optional<std::string> own_short_name(std::string_view host_name) {
    auto name = cp437_from_utf8(host_name);
    if (!name || !is_valid_short_name(*name)) return std::nullopt;
    return to_upper(*name);
}

std::vector<std::string> DirectoryNames::assign(std::span<const std::string> sorted_host_names) {
    std::vector<std::string> names(sorted_host_names.size());
    std::unordered_set<std::string> used;  // by the entries listed now
    used.reserve(names.size());
    // Names given before, where they are still their holder's.
    for (size_t i = 0; i < names.size(); ++i) {
        const auto given = given_.find(sorted_host_names[i]);
        if (given == given_.end()) continue;
        const auto holder = holders_.find(given->second);
        if (holder != holders_.end() && holder->second.host_name == sorted_host_names[i] &&
            used.insert(given->second).second) {
            names[i] = given->second;
        }
    }
    // Names of their own next, so that no alias takes the name of a real entry; an alias handed
    // out before stays its holder's.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) continue;
        auto own = own_short_name(sorted_host_names[i]);
        if (!own) continue;
        const auto holder = holders_.find(*own);
        if (holder != holders_.end() && holder->second.alias) continue;
        if (!used.insert(*own).second) continue;
        given_[sorted_host_names[i]] = *own;
        holders_[*own] = Holder{sorted_host_names[i], false};
        names[i] = std::move(*own);
    }
    // Each alias takes the lowest number of its stem that no entry has and no one was given: the
    // stem is the base cut to leave room for "~" and the number's digits, and the extension.
    // All the candidates of one stem and width are fixed by them, and names taken stay taken,
    // so each stem's search goes on where its last one stopped: every name is looked at about
    // once, however many share a stem.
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
                next_free_.try_emplace(stem + '/' + std::to_string(digits) + '/' + ext, lowest)
                    .first->second;
            const unsigned end = lowest * 10;
            for (; n < end; ++n) {
                std::string alias = stem + '~' + std::to_string(n);
                if (!ext.empty()) {
                    alias += '.';
                    alias += ext;
                }
                if (holders_.contains(alias) || !used.insert(alias).second) continue;
                given_[sorted_host_names[i]] = alias;
                holders_[alias] = Holder{sorted_host_names[i], true};
                names[i] = std::move(alias);
                ++n;
                break;
            }
            lowest = end;
        }
    }
    return names;
}

void DirectoryNames::claim(const std::string& host_name, const std::string& name) {
    given_[host_name] = name;
    holders_[name] = Holder{host_name, false};
}

std::vector<std::string> assign_short_names(std::span<const std::string> sorted_host_names) {
    return DirectoryNames{}.assign(sorted_host_names);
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
