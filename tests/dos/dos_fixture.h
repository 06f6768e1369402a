// A temporary host directory tree for the DOS tests, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dos/dos.h"
#include "support/temp_dir.h"

namespace pc::dos::test {

class HostTree : public ::testing::Test {
  protected:
    // A fresh tree each time, also for a test that sets up again within itself.
    void SetUp() override {
        temp_ = pc::test::TempDir("dos_test");
        top_ = temp_.path();
        ASSERT_TRUE(temp_.made());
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

    pc::test::TempDir temp_{"dos_test"};
    std::filesystem::path top_;
};

}  // namespace pc::dos::test
