/*
 * Reads and writes host files whole and as raw bytes, and turns a folder into a map that can be
 * compared as one value. The span form of write_file forwards to the string_view form, and
 * read_tree takes each file's contents from read_file.
 */
#include "support/files.h"

#include <fstream>
#include <iterator>

namespace pc::test {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_file(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Tree read_tree(const std::filesystem::path& root) {
    Tree tree;
    if (!std::filesystem::exists(root)) return tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            // Without the slash an empty folder and an empty file would look the same, as both map
            // to "".
            tree[relative + "/"] = "";
        } else {
            tree[relative] = read_file(entry.path());
        }
    }
    return tree;
}

Tree without_hidden(Tree tree) {
    std::erase_if(tree, [](const auto& entry) {
        const std::string& relative = entry.first;
        // A hidden folder takes its contents along: "A/.B/C" has "/." in it and goes, "A/B.C"
        // stays.
        return relative[0] == '.' || relative.find("/.") != std::string::npos;
    });
    return tree;
}

}  // namespace pc::test
