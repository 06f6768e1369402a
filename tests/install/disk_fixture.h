// Host directories mounted as DOS drives for the installer's tests, with helpers to write
// files into them and to read whole trees back. Removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

namespace install_test {

using pc::test::Cell;
using pc::test::Tree;

class DiskTest : public pc::test::TextScreenTest {
  protected:
    void SetUp() override { ASSERT_TRUE(top_.made()); }

    std::filesystem::path path(std::string_view relative) const { return top_ / relative; }
    void dir(std::string_view relative) const {
        std::filesystem::create_directories(path(relative));
    }
    void file(std::string_view relative, std::string_view contents) const {
        pc::test::write_file(path(relative), contents);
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

    static std::string read_host(const std::filesystem::path& p) { return pc::test::read_file(p); }
    static Tree read_tree(const std::filesystem::path& root) { return pc::test::read_tree(root); }
    static Tree without_hidden(Tree tree) { return pc::test::without_hidden(std::move(tree)); }

    std::string stdout_text() const { return record_.stdout_text(); }

    pc::test::TempDir top_{"install_test"};
};

}  // namespace install_test
