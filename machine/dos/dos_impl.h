// The state behind Dos, shared by the files that implement its services.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "dos/disk.h"
#include "dos/dos.h"
#include "dos/drives.h"
#include "dos/file_table.h"

namespace pc::dos {

struct Dos::Impl {
    // Searches not run to their end are dropped, oldest first, beyond this many.
    static constexpr size_t kMaxSearches = 64;

    DriveTable drives;
    FileTable files;
    std::map<uint32_t, std::vector<DirEntry>> searches;
    uint32_t next_search_id = 1;
    std::vector<FailedRead> failed_reads;
    bool powered_off = false;
    std::vector<FileOpenForWriting> files_cut;

    // Opens or creates a file on its drive: the handle, or the DOS error number.
    DosResult<int> open_file(std::string_view path, Access access, Disposition disposition);
    // Keeps on record that `file` could not be read (dos_record.cpp).
    void note_failed_read(const OpenFile& file, int error);
};

}  // namespace pc::dos
