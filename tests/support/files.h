// Host files and folders as the tests read and write them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace pc::test {

// The whole file; empty if it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Makes the parent folders and writes `bytes` as they are.
void write_file(const std::filesystem::path& path, std::string_view bytes);
void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Relative path ("DATA/LEVEL1.DAT", folders end in "/") to contents ("" for a folder).
using Tree = std::map<std::string, std::string>;
// Every file and folder below `root`; empty if `root` does not exist.
Tree read_tree(const std::filesystem::path& root);
// Only what DOS lists: no names starting with a dot.
Tree without_hidden(Tree tree);

}  // namespace pc::test
