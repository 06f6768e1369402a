// What a person picks in the page (the files of a folder, the entries of a .zip) as DOS paths.
// Each folder's names get short names as a host directory's do on a drive: a valid one in upper
// case, any other a NAME~N.EXT alias. So a folder reads in the page as it does through the
// command line's mount, and no file is left out for its name.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace pc::host {

// `host_paths`: relative, '/'-separated; a folder's path ends in '/'. The DOS paths in the same
// order (a folder's again ending in '/'), in UTF-8 as the page holds them, or a one-line error
// naming the first path that would lead outside the picked folder (absolute, with a drive, with
// an empty, "." or ".." name) or that is a file and a folder at once.
std::variant<std::vector<std::string>, std::string> dos_paths_of(
    std::span<const std::string> host_paths);

}  // namespace pc::host
