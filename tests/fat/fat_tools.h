// Disk images made at test time by the system's FAT tools (mkfs.fat from dosfstools, mcopy,
// mmd, mattrib and mdel from mtools) in a temporary directory that is removed afterwards.
// Tests skip when the tools are not installed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dos/fat_boot_sector.h"
#include "support/files.h"
#include "support/host_tools.h"
#include "support/temp_dir.h"

namespace pc::dos::test {

inline std::string shell_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The full path of a tool, looked for in PATH and in the system directories, or empty.
inline std::string find_tool(std::string_view name) {
    std::vector<std::filesystem::path> dirs = {"/usr/sbin", "/sbin"};
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            dirs.insert(dirs.end() - 2, std::filesystem::path(rest.substr(0, colon)));
            rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
        }
    }
    for (const auto& dir : dirs) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / name, ec)) return (dir / name).string();
    }
    return {};
}

// Bytes that differ from cluster to cluster, so a wrong cluster shows in a comparison.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251 + seed);
    return bytes;
}

inline std::vector<uint8_t> read_host_file(const std::filesystem::path& path) {
    const std::string bytes = pc::test::read_file(path);
    return {bytes.begin(), bytes.end()};
}

inline void write_host_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    pc::test::write_file(path, bytes);
}

// Sets the FAT entry of `cluster` to `value` in every copy of the FAT of `bytes` (a whole image).
inline void set_fat_entry(std::vector<uint8_t>& bytes, const FatGeometry& g, uint32_t cluster,
                          uint32_t value) {
    for (uint32_t copy = 0; copy < g.fat_count; ++copy) {
        const size_t fat = g.fat_offset + copy * g.fat_bytes;
        if (g.width == FatWidth::kFat16) {
            bytes[fat + cluster * 2] = static_cast<uint8_t>(value);
            bytes[fat + cluster * 2 + 1] = static_cast<uint8_t>(value >> 8);
            continue;
        }
        const size_t at = fat + cluster * 3 / 2;
        if (cluster & 1) {
            bytes[at] = static_cast<uint8_t>((bytes[at] & 0x0F) | (value << 4 & 0xF0));
            bytes[at + 1] = static_cast<uint8_t>(value >> 4);
        } else {
            bytes[at] = static_cast<uint8_t>(value);
            bytes[at + 1] = static_cast<uint8_t>((bytes[at + 1] & 0xF0) | (value >> 8 & 0x0F));
        }
    }
}

class FatTools : public ::testing::Test {
  protected:
    void SetUp() override {
        mkfs_ = find_tool("mkfs.fat");
        for (const char* tool : {"mcopy", "mmd", "mattrib", "mdel"}) {
            PC_NEEDS_TOOL(!find_tool(tool).empty(), tool << " (mtools) is not installed");
        }
        PC_NEEDS_TOOL(!mkfs_.empty(), "mkfs.fat (dosfstools) is not installed");
        ASSERT_TRUE(top_.made());
    }

    std::filesystem::path path(std::string_view name) const { return top_ / name; }

    // A new image of `kilobytes` KB; `options` go to mkfs.fat as they are.
    std::filesystem::path make_image(std::string_view name, int kilobytes,
                                     std::string_view options = "") const {
        const std::filesystem::path image = path(name);
        run(mkfs_ + " --invariant " + std::string(options) + " -C " + shell_quoted(image.string()) +
            " " + std::to_string(kilobytes));
        return image;
    }

    // mtools commands on `image`; `dos_path` is like "/SUB/FILE.TXT".
    void put(const std::filesystem::path& image, std::string_view dos_path,
             const std::vector<uint8_t>& content) const {
        const std::filesystem::path host = path("upload");
        write_host_file(host, content);
        mtools("mcopy", image,
               shell_quoted(host.string()) + " " + shell_quoted("::" + std::string(dos_path)));
    }
    void mkdir(const std::filesystem::path& image, std::string_view dos_path) const {
        mtools("mmd", image, shell_quoted("::" + std::string(dos_path)));
    }
    void attrib(const std::filesystem::path& image, std::string_view flags,
                std::string_view dos_path) const {
        mtools("mattrib", image,
               std::string(flags) + " " + shell_quoted("::" + std::string(dos_path)));
    }
    void remove(const std::filesystem::path& image, std::string_view dos_path) const {
        mtools("mdel", image, shell_quoted("::" + std::string(dos_path)));
    }

  private:
    void mtools(std::string_view tool, const std::filesystem::path& image,
                const std::string& args) const {
        run("MTOOLS_SKIP_CHECK=1 " + std::string(tool) + " -i " + shell_quoted(image.string()) +
            " " + args);
    }
    static void run(const std::string& command) {
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }

    std::string mkfs_;
    pc::test::TempDir top_{"fat_test"};
};

}  // namespace pc::dos::test
