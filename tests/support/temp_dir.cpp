/*
 * Makes a uniquely named temporary folder and deletes it with its contents; an empty path_ means
 * that no folder is owned.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <string>

namespace pc::test {

TempDir::TempDir(std::string_view prefix) {
    std::error_code ec;
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "_XXXXXX")).string();
    // mkdtemp writes the final name over the X's in `pattern`; on failure path_ stays empty.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void TempDir::remove() noexcept {
    if (path_.empty()) return;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // A folder without owner rights could not be emptied. Links are passed over, as
        // permissions would change their target.
        if (!it->is_symlink(ec)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
    }
    std::filesystem::remove_all(path_, ec);
    path_.clear();
}

}  // namespace pc::test
