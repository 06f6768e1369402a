// Keeping host paths inside a mount root: a path counts only if, with every symbolic link
// followed, it still lies at or below the root.
#pragma once

#include <filesystem>
#include <optional>

namespace pc::dos {

// True if `path` (canonical) is `root` (canonical) or lies below it.
bool is_within(const std::filesystem::path& root, const std::filesystem::path& path);

// Where `path` really lands with its links followed, if that is inside `root`.
std::optional<std::filesystem::path> confined(const std::filesystem::path& root,
                                              const std::filesystem::path& path);

}  // namespace pc::dos
