// The sample disk set as the system's tools make it into other forms: 1.44 MB FAT12 images made
// by mkfs.fat and mcopy, commands run in a test's folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/paths.h"

namespace install_test {

inline std::string quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline bool have_tool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command` in `folder`, its output left out; fails the test if it fails.
inline void shell_in(const std::filesystem::path& folder, const std::string& command) {
    const std::string line = "cd " + quoted(folder) + " && (" + command + ") >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
}

// The sample disk `n` (1 or 2) as a 1.44 MB FAT12 image `diskN.img` in `folder`, made once.
inline std::filesystem::path sample_image(const std::filesystem::path& folder, int n) {
    const std::string name = "disk" + std::to_string(n) + ".img";
    if (!std::filesystem::exists(folder / name)) {
        shell_in(folder, "mkfs.fat --invariant -C " + name +
                             " 1440 && MTOOLS_SKIP_CHECK=1 mcopy -s -i " + name + " " +
                             quoted(pc::test::sample_disk("DISK" + std::to_string(n))) + "/* ::/");
    }
    return folder / name;
}

}  // namespace install_test
