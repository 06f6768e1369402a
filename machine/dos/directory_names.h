// The short names of a host directory's entries: each host name under its own 8.3 name where it
// has one in code page 437, else under an alias that stays with it for as long as the disk is in
// use.
#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pc::dos {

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

}  // namespace pc::dos
