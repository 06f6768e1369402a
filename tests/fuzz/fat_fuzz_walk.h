// What the FAT image fuzz entry does with its input: open it as a disk image and, if that
// works, list every directory and read every file, checking that the answers agree with each
// other. Shared by the fuzz entry and the deterministic mutation test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dos/fat_image.h"

namespace pc::dos::fuzz {

// DOS paths hold at most 64 characters, so no real disk nests deeper.
constexpr size_t kMaxDepth = 32;

// How far a walk got, so that a test can tell it reached the files.
struct WalkStats {
    size_t images_opened = 0;
    size_t reads_tried = 0;  // files listed and read, whether the read succeeded or not
    size_t files_read = 0;   // reads that succeeded
};

inline std::string walk_directory(const FatImage& image, std::vector<std::string>& path,
                                  std::set<uint16_t>& seen_directories, WalkStats& stats) {
    const auto entries = image.list(path);
    if (!entries) return {};
    for (const FatEntry& entry : *entries) {
        path.push_back(entry.name);
        const auto found = image.find(path);
        if (!found || found->name != entry.name) return "find misses a listed entry " + entry.name;
        if (entry.is_directory()) {
            // A damaged disk may link a directory into itself or list it twice.
            if (path.size() < kMaxDepth && seen_directories.insert(entry.first_cluster).second) {
                if (auto problem = walk_directory(image, path, seen_directories, stats);
                    !problem.empty())
                    return problem;
            }
        } else {
            const auto content = image.read_file(entry);
            ++stats.reads_tried;
            if (content && content->size() != entry.size) return "read_file gives a wrong size";
            if (content) ++stats.files_read;
            std::vector<uint8_t> middle(700);
            const uint32_t offset = entry.size / 3;
            const long got = image.read(entry, offset, middle);
            if (got !=
                (content ? static_cast<long>(std::min<uint64_t>(middle.size(), entry.size - offset))
                         : -1))
                return "read and read_file disagree on " + entry.name;
            if (got > 0 &&
                !std::equal(middle.begin(), middle.begin() + got, content->begin() + offset))
                return "read gives other bytes than read_file";
        }
        path.pop_back();
    }
    return {};
}

// Empty when all went well, else what was inconsistent. Errors must be one line.
inline std::string walk_fat_image(std::span<const uint8_t> data, WalkStats& stats) {
    auto opened = FatImage::open_bytes({data.begin(), data.end()});
    if (const auto* error = std::get_if<std::string>(&opened)) {
        if (error->empty() || error->find('\n') != std::string::npos) return "bad error text";
        return {};
    }
    ++stats.images_opened;
    std::vector<std::string> path;
    std::set<uint16_t> seen;
    return walk_directory(std::get<FatImage>(opened), path, seen, stats);
}

}  // namespace pc::dos::fuzz
