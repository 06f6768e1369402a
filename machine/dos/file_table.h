// The process's open files by DOS handle number. Handles 0-4 belong to the standard devices,
// so files get 5 and up, twenty handles in all as DOS gives a program by default.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "dos/disk_file.h"

namespace pc::dos {

struct OpenFile {
    std::unique_ptr<DiskFile> file;
    bool readable = false;
    bool writable = false;
    // Where it was opened, for what is said of it: the DOS path in full (C:\VELK\MUSIC.DAT),
    // the drive (0 for A) and which disk of its set was in.
    std::string path;
    int drive = -1;
    size_t disk_index = 0;
};

class FileTable {
  public:
    static constexpr int kFirstHandle = 5;
    static constexpr int kHandleCount = 20;

    // The new handle, or -1 when every handle is in use.
    int add(OpenFile file);
    OpenFile* get(int handle);
    // Calls `visit` with every open file, by handle.
    template <typename Visit>
    void each(Visit visit) {
        for (auto& slot : slots_) {
            if (slot) visit(*slot);
        }
    }
    // Closes the file and frees its handle: kOk, kInvalidHandle, or the error of the close.
    int remove(int handle);

  private:
    std::array<std::optional<OpenFile>, kHandleCount> slots_;
};

}  // namespace pc::dos
