/*
 * Resolves the links in a host path, then compares it with the root by components.
 */
#include "dos/confine.h"

#include <algorithm>

namespace pc::dos {

namespace fs = std::filesystem;

bool is_within(const fs::path& root, const fs::path& path) {
    // Whole components count: /a/bc is not within /a/b.
    auto [root_end, path_end] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A trailing empty component ("/dir/") matches anything.
    return root_end == root.end() || (std::next(root_end) == root.end() && root_end->empty());
}

std::optional<fs::path> confined(const fs::path& root, const fs::path& path) {
    std::error_code ec;
    // Also resolves a path whose last parts do not exist yet.
    fs::path real = fs::weakly_canonical(path, ec);
    if (ec || !is_within(root, real)) return std::nullopt;
    return real;
}

}  // namespace pc::dos
