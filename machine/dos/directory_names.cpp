#include "dos/directory_names.h"

#include <unordered_set>

#include "dos/code_page.h"
#include "dos/names.h"

namespace pc::dos {
namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtLength = 3;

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

}  // namespace pc::dos
