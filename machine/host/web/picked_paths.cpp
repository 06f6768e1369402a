/*
 * Turns picked host paths into DOS paths in two passes, with no state kept between calls. The
 * first splits and checks each path and gathers the names found in each folder, stopping at the
 * first bad one. The second gives each folder's names their short names together, since an alias
 * depends on its neighbours, and builds the DOS paths from the top down. The answer is then looked
 * up path by path, in the order given.
 */
#include "web/picked_paths.h"

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "dos/code_page.h"
#include "dos/directory_names.h"

namespace pc::host {

namespace {

struct Split {
    std::vector<std::string> names;
    bool is_folder = false;
};

// The names of a picked path, or why it does not stay inside the picked folder.
std::variant<Split, std::string> split(const std::string& path) {
    Split out;
    std::string_view rest = path;
    if (rest.ends_with('/')) {
        out.is_folder = true;
        rest.remove_suffix(1);
    }
    if (rest.starts_with('/')) return path + " is an absolute path";
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        // An empty name also catches an empty path, a lone "/" and a doubled slash: "a//b" stops
        // here at its second name.
        if (name.empty() || name == "." || name == "..") {
            return path + " leads outside its folder";
        }
        out.names.emplace_back(name);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    const std::string& first = out.names.front();
    if (first.size() == 2 && first[1] == ':') return path + " names a drive";
    return out;
}

std::string joined(const std::vector<std::string>& names, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) path += (i ? "/" : "") + names[i];
    return path;
}

}  // namespace

std::variant<std::vector<std::string>, std::string> dos_paths_of(
    std::span<const std::string> host_paths) {
    std::vector<Split> picked;
    std::map<std::string, std::set<std::string>> children;  // of each folder, "" the top
    std::map<std::string, bool> is_folder;
    for (const std::string& path : host_paths) {
        auto parts = split(path);
        if (auto* error = std::get_if<std::string>(&parts)) return std::move(*error);
        const Split& s = picked.emplace_back(std::get<Split>(std::move(parts)));
        // For "src/main.c" this puts "src" under "" and "main.c" under "src", and marks "src" a
        // folder and "src/main.c" a file. A path picked twice adds nothing new.
        for (size_t i = 0; i < s.names.size(); ++i) {
            children[joined(s.names, i)].insert(s.names[i]);
            const bool folder = i + 1 < s.names.size() || s.is_folder;
            const auto [at, added] = is_folder.emplace(joined(s.names, i + 1), folder);
            // Picking both "a" and "a/b" ends here, in either order.
            if (!added && at->second != folder) return at->first + " is a file and a folder";
        }
    }
    // Parents come before their children in the map's order: a folder's DOS path is known
    // before its own names are given theirs.
    std::map<std::string, std::string> dos_path{{"", ""}};
    for (const auto& [folder, names] : children) {
        // The set's order makes the aliases independent of the order of picking.
        const std::vector<std::string> sorted(names.begin(), names.end());
        const std::vector<std::string> short_names = dos::assign_short_names(sorted);
        const std::string& parent = dos_path.at(folder);
        for (size_t i = 0; i < sorted.size(); ++i) {
            // In UTF-8, as the page and the memory disk's store hold paths.
            const std::string name = dos::utf8_from_cp437(short_names[i]);
            dos_path[folder.empty() ? sorted[i] : folder + "/" + sorted[i]] =
                parent.empty() ? name : parent + "/" + name;
        }
    }
    std::vector<std::string> out;
    out.reserve(picked.size());
    for (const Split& s : picked) {
        // The lookup cannot fail: each picked path was entered above as a name in its parent, even
        // a folder with nothing in it.
        out.push_back(dos_path.at(joined(s.names, s.names.size())) + (s.is_folder ? "/" : ""));
    }
    return out;
}

}  // namespace pc::host
