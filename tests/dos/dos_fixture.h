// A temporary host directory tree for the DOS tests, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dos/dos.h"

namespace pc::dos::test {

class HostTree : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "dos_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        top_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        // Give back write permission so that everything can be removed.
        for (auto& entry : std::filesystem::recursive_directory_iterator(top_, ec)) {
            if (!entry.is_symlink()) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            }
        }
        std::filesystem::remove_all(top_, ec);
    }

    std::filesystem::path path(std::string_view relative) const { return top_ / relative; }

    void dir(std::string_view relative) const {
        std::filesystem::create_directories(path(relative));
    }

    void file(std::string_view relative, std::string_view contents = "") const {
        std::filesystem::create_directories(path(relative).parent_path());
        std::ofstream(path(relative), std::ios::binary) << contents;
    }

    std::string read_host(std::string_view relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void mount(Dos& dos, char drive, std::string_view relative, bool read_only = false) const {
        ASSERT_FALSE(dos.mount(drive, {path(relative)}, read_only).has_value());
    }

    std::filesystem::path top_;
};

}  // namespace pc::dos::test
