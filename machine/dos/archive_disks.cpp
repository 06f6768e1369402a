#include "dos/archive_disks.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string_view>

#include "dos/code_page.h"
#include "dos/directory_names.h"
#include "dos/fat_boot_sector.h"
#include "dos/image_disk.h"
#include "dos/memory_disk.h"

namespace pc::dos {
namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// `path` below `folder` ("" for the top), or nothing when it lies elsewhere.
std::optional<std::string_view> below(std::string_view path, std::string_view folder) {
    if (folder.empty()) return path;
    if (path.size() <= folder.size() || !path.starts_with(folder) || path[folder.size()] != '/') {
        return std::nullopt;
    }
    return path.substr(folder.size() + 1);
}

struct TopLevel {
    std::set<std::string> folders;
    std::vector<const ArchiveEntry*> files;
};

// What lies right in `folder`: its folders (named by a deeper entry or by their own) and files.
TopLevel top_of(const std::vector<ArchiveEntry>& entries, const std::string& folder) {
    TopLevel top;
    for (const ArchiveEntry& e : entries) {
        const auto rel = below(e.path, folder);
        if (!rel) continue;
        const size_t slash = rel->find('/');
        const std::string prefix = folder.empty() ? "" : folder + "/";
        if (slash != std::string_view::npos) {
            top.folders.insert(prefix + std::string(rel->substr(0, slash)));
        } else if (e.directory) {
            top.folders.insert(e.path);
        } else {
            top.files.push_back(&e);
        }
    }
    return top;
}

std::variant<std::unique_ptr<Disk>, std::string> image_disk(const ArchiveEntry& file,
                                                            const ImageForms& forms) {
    auto plain = forms.plain_image(file.bytes);
    if (auto* error = std::get_if<std::string>(&plain)) return file.path + ": " + *error;
    auto opened = FatImage::open_bytes(std::get<std::vector<uint8_t>>(std::move(plain)));
    if (auto* error = std::get_if<std::string>(&opened)) return file.path + ": " + *error;
    return std::make_unique<ImageDisk>(
        std::make_shared<const FatImage>(std::get<FatImage>(std::move(opened))));
}

// The DOS path of every folder and file below the tree's top, as a host folder of the same
// names lists them (a name that is no 8.3 name in code page 437 gets its NAME~N.EXT alias), in
// UTF-8.
std::map<std::string, std::string> dos_paths(const std::vector<ArchiveEntry>& entries,
                                             const std::string& folder) {
    std::map<std::string, std::set<std::string>> children;  // by parent; sorted by byte value
    for (const ArchiveEntry& e : entries) {
        const auto rel = below(e.path, folder);
        if (!rel) continue;
        std::string_view path = *rel;
        for (;;) {
            const size_t slash = path.rfind('/');
            const std::string parent(slash == std::string_view::npos ? "" : path.substr(0, slash));
            children[parent].insert(std::string(path.substr(slash + 1)));
            if (slash == std::string_view::npos) break;
            path = path.substr(0, slash);
        }
    }
    std::map<std::string, std::string> out{{"", ""}};
    // Parents sort before their children, so a parent's DOS path is known when its own are made.
    for (const auto& [parent, names] : children) {
        const std::vector<std::string> host(names.begin(), names.end());
        const std::vector<std::string> aliases = assign_short_names(host);
        const std::string& at = out[parent];
        for (size_t i = 0; i < host.size(); ++i) {
            // In UTF-8, as the memory disk takes paths.
            const std::string name = utf8_from_cp437(aliases[i]);
            out[parent.empty() ? host[i] : parent + "/" + host[i]] =
                at.empty() ? name : at + "/" + name;
        }
    }
    return out;
}

std::variant<std::unique_ptr<Disk>, std::string> tree_disk(const std::vector<ArchiveEntry>& entries,
                                                           const std::string& folder) {
    auto disk = std::make_unique<MemoryDisk>(MemoryDisk::kNoLimit, nullptr, true);
    const auto paths = dos_paths(entries, folder);
    for (const ArchiveEntry& e : entries) {
        const auto rel = below(e.path, folder);
        if (!rel) continue;
        const std::string& path = paths.at(std::string(*rel));
        bool added = false;
        if (e.directory) {
            added = disk->add_directory(path);
        } else {
            const auto* data = reinterpret_cast<const std::byte*>(e.bytes.data());
            added = disk->add_file(path, std::vector<std::byte>(data, data + e.bytes.size()));
        }
        // A file and a folder of the same name, or a name no alias can be made from.
        if (!added) return e.path + " cannot be put on a DOS disk beside the others";
    }
    return disk;
}

}  // namespace

bool ImageForms::is_image(std::span<const uint8_t> bytes) const {
    return std::holds_alternative<FatGeometry>(parse_boot_sector(bytes));
}

std::variant<std::vector<uint8_t>, std::string> ImageForms::plain_image(
    std::vector<uint8_t> bytes) const {
    return bytes;
}

bool disk_name_before(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            // Compare the two numbers by value: without leading zeros, the longer is larger.
            size_t ie = i;
            size_t je = j;
            while (ie < a.size() && is_digit(a[ie])) ++ie;
            while (je < b.size() && is_digit(b[je])) ++je;
            std::string_view x = a.substr(i, ie - i);
            std::string_view y = b.substr(j, je - j);
            while (x.size() > 1 && x.front() == '0') x.remove_prefix(1);
            while (y.size() > 1 && y.front() == '0') y.remove_prefix(1);
            if (x.size() != y.size()) return x.size() < y.size();
            if (x != y) return x < y;
            i = ie;
            j = je;
            continue;
        }
        if (lower(a[i]) != lower(b[j])) return lower(a[i]) < lower(b[j]);
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // the same but for case or leading zeros: still one order
}

std::vector<std::string> archive_disk_names(const std::vector<ArchiveEntry>& entries,
                                            const ImageForms& forms) {
    std::string folder;
    TopLevel top = top_of(entries, folder);
    while (top.files.empty() && top.folders.size() == 1) {
        folder = *top.folders.begin();
        top = top_of(entries, folder);
    }
    std::vector<std::string> names;
    for (const ArchiveEntry* file : top.files) {
        if (forms.is_image(file->bytes)) names.push_back(file->path);
    }
    if (names.empty() && top.files.empty() && !top.folders.empty()) {
        names.assign(top.folders.begin(), top.folders.end());
    }
    if (names.empty() && !top.files.empty()) names.push_back(folder);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return disk_name_before(a, b); });
    return names;
}

std::variant<std::unique_ptr<Disk>, std::string> archive_disk(
    const std::vector<ArchiveEntry>& entries, const std::string& name, const ImageForms& forms) {
    for (const ArchiveEntry& e : entries) {
        if (e.path == name && !e.directory) return image_disk(e, forms);
    }
    const bool known =
        name.empty() || std::any_of(entries.begin(), entries.end(), [&](const ArchiveEntry& e) {
            return e.path == name || below(e.path, name);
        });
    if (!known) return name + " is no longer in the archive";
    return tree_disk(entries, name);
}

}  // namespace pc::dos
