// 8.3 names in code page 437: which names are valid, how a name a program gives becomes a
// directory entry name, the short names of host names (their own where they are 8.3 names in the
// code page, else aliases that stay with their file for the run), and wildcard matching.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The short names of one host directory's entries for as long as the disk is in use. A name
// once given stays with its host name, and an alias once handed out never names another host
// name, whatever comes and goes beside it: a program that found a file under a name finds the
// same file there again.
class DirectoryNames {
  public:
    // The short names of the entries `sorted_host_names` (sorted by byte value; the result is
    // parallel to it). Names given before stay; a new host name with a short name of its own
    // (own_short_name) keeps it unless an entry has it already or it was handed out as an
    // alias; the others, and the second of two names equal but for case, get NAME~N.EXT
    // aliases, each not handed out before.
    std::vector<std::string> assign(std::span<const std::string> sorted_host_names);
    // The disk itself made `host_name` for the short name `name`: it is that entry's name.
    void claim(const std::string& host_name, const std::string& name);

  private:
    // Whose a short name is: the host name it was last given to.
    struct Holder {
        std::string host_name;
        bool alias = false;
    };
    std::unordered_map<std::string, std::string> given_;  // host name -> short name
    std::unordered_map<std::string, Holder> holders_;     // short name -> its holder
    // Where each stem's search for a free number goes on (see assign).
    std::unordered_map<std::string, unsigned> next_free_;
};

// The names of one listing by a table of its own (DirectoryNames::assign on a fresh table):
// the same set of host names always gives the same result.
std::vector<std::string> assign_short_names(std::span<const std::string> sorted_host_names);

// An 11-character field form of a name or pattern: base padded to 8, extension padded to 3,
// '*' expanded to '?' up to the end of its part.
using FieldName = std::array<char, 11>;
FieldName pattern_fields(std::string_view pattern);
FieldName name_fields(std::string_view name);  // "." and ".." are kept as they are
bool fields_match(const FieldName& pattern, const FieldName& name);

bool has_wildcards(std::string_view name);

}  // namespace pc::dos
