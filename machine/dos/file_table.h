// The process's open files by DOS handle number. Handles 0-4 belong to the standard devices,
// so files get 5 and up, twenty handles in all as DOS gives a program by default.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "dos/disk_file.h"

namespace pc::dos {

struct OpenFile {
    std::unique_ptr<DiskFile> file;
    bool readable = false;
    bool writable = false;
};

class FileTable {
  public:
    static constexpr int kFirstHandle = 5;
    static constexpr int kHandleCount = 20;

    // The new handle, or -1 when every handle is in use.
    int add(OpenFile file);
    OpenFile* get(int handle);
    // Closes the file and frees its handle: kOk, kInvalidHandle, or the error of the close.
    int remove(int handle);

  private:
    std::array<std::optional<OpenFile>, kHandleCount> slots_;
};

}  // namespace pc::dos
