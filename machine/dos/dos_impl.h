// The state behind Dos, shared by the files that implement its services.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "dos/dos.h"
#include "dos/drives.h"
#include "dos/file_table.h"

namespace pc::dos {

// How much a read-only stream reads from the host at a time.
constexpr size_t kReadAhead = 64 * 1024;

// A C stream sits on a DOS handle, as in the C runtime.
struct Stream {
    int handle = -1;
    bool eof = false;
    bool error = false;
    // A stream only read from reads ahead, as a C runtime buffers its streams: ahead[next, end)
    // are the file's next bytes. A stream that writes never holds data back, so that a full
    // disk is reported by the write that meets it.
    bool reads_ahead = false;
    std::unique_ptr<std::byte[]> ahead;  // kReadAhead bytes once the stream reads; not cleared
    size_t next = 0;
    size_t end = 0;
};

struct FoundEntry {
    uint8_t attrib = 0;
    uint32_t size = 0;
    std::string name;
};

enum class Disposition { open_existing, create_or_truncate };

struct Dos::Impl {
    // Searches not run to their end are dropped, oldest first, beyond this many.
    static constexpr size_t kMaxSearches = 64;

    DriveTable drives;
    FileTable files;
    std::vector<std::unique_ptr<Stream>> streams;
    // The read-ahead buffer of the last stream closed, for the next stream that reads: a copy
    // of a tree opens and closes a stream per file.
    std::unique_ptr<std::byte[]> spare_ahead;
    std::map<uint32_t, std::vector<FoundEntry>> searches;
    uint32_t next_search_id = 1;

    // Opens or creates a file on its drive: the handle, or a negative DOS error number.
    int open_file(std::string_view path, bool readable, bool writable, Disposition disposition);
    // The stream, if `s` is one of ours and still open.
    Stream* find_stream(const Stream* s);
};

}  // namespace pc::dos
