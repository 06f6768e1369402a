// Host directories mounted as DOS drives for the installer's tests, with helpers to write
// files into them and to read whole trees back. Removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "screen_fixture.h"

namespace install_test {

// Relative path ("DATA/LEVEL1.DAT", directories end in "/") to contents.
using Tree = std::map<std::string, std::string>;

class DiskTest : public ScreenTest {
  protected:
    void SetUp() override {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "install_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        top_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(top_, ec)) {
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(top_, ec);
    }

    std::filesystem::path path(std::string_view relative) const { return top_ / relative; }
    void dir(std::string_view relative) const {
        std::filesystem::create_directories(path(relative));
    }
    void file(std::string_view relative, std::string_view contents) const {
        std::filesystem::create_directories(path(relative).parent_path());
        std::ofstream(path(relative), std::ios::binary) << contents;
    }
    // Mounts host directories (relative to the test's top) as one drive; several make a set.
    void mount(char drive, std::vector<std::string> relatives, bool read_only = false) {
        std::vector<std::filesystem::path> disks;
        for (const auto& r : relatives) {
            std::filesystem::create_directories(path(r));
            disks.push_back(path(r));
        }
        const auto error = m_.dos().mount(drive, disks, read_only);
        ASSERT_FALSE(error.has_value()) << error->message;
    }
    void mount_host(char drive, std::vector<std::filesystem::path> disks) {
        const auto error = m_.dos().mount(drive, disks);
        ASSERT_FALSE(error.has_value()) << error->message;
    }

    static std::string read_host(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every file and directory below `root`, by relative path.
    static Tree read_tree(const std::filesystem::path& root) {
        Tree tree;
        if (!std::filesystem::exists(root)) return tree;
        for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
            const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
            if (e.is_directory()) {
                tree[rel + "/"] = "";
            } else {
                tree[rel] = read_host(e.path());
            }
        }
        return tree;
    }
    // Only what DOS lists: no dot-files.
    static Tree without_hidden(Tree tree) {
        std::erase_if(tree, [](const auto& entry) {
            const std::string& rel = entry.first;
            return rel[0] == '.' || rel.find("/.") != std::string::npos;
        });
        return tree;
    }

    std::string stdout_text() const { return m_.stdout_log(); }

    std::filesystem::path top_;
};

}  // namespace install_test
