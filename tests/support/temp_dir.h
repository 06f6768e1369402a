// A fresh temporary folder of its own for each test, so that tests and build trees running at
// the same time never share a name; removed with everything in it when dropped.
#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

namespace pc::test {

class TempDir {
  public:
    // A new folder under the system's temporary folder whose name starts with `prefix`;
    // path() is empty if none could be made.
    explicit TempDir(std::string_view prefix = "pc_test");
    TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() { remove(); }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }
    bool made() const { return !path_.empty(); }

  private:
    // Gives back write permission a test took away, then removes everything.
    void remove() noexcept;

    std::filesystem::path path_;
};

}  // namespace pc::test
