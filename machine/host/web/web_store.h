// Drive C of the page kept in the browser's own storage (IndexedDB, page/storage.js): every
// directory made and every file written goes there as it happens, so that a reload finds the disk
// as far as it was written; a write the browser refuses (its quota), or that a tab not holding
// drive C makes, fails as a full disk's does.
#pragma once

#include "dos/memory_disk.h"

namespace pc::host {

class BrowserStore final : public dos::MemoryDisk::Store {
  public:
    bool keep_directory(const std::string& path) override;
    bool keep_file(const std::string& path, std::span<const std::byte> contents) override;
};

}  // namespace pc::host
