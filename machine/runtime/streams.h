// The C runtime's binary streams (fopen, fread, fwrite, fgetc, fclose) over DOS file handles,
// as the DOS C runtime builds them: a stream is a handle, a direction and a buffer.
//
// Functions that fail leave the DOS error number in `last_error()`, as the runtime leaves it in
// errno/_doserrno.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace pc::dos {
class Dos;
}

namespace pc::runtime {

struct Stream;  // an open stream; owned by Streams, closed with fclose

class Streams {
  public:
    explicit Streams(dos::Dos& dos);
    ~Streams();
    Streams(const Streams&) = delete;
    Streams& operator=(const Streams&) = delete;

    // "rb" or "wb" (also "r+b", "w+b"; no newline translation); null on error: 2 no such file,
    // 3 no such directory, 5 a directory or a file that cannot be written, 15 bad drive,
    // 12 a mode that is none of these.
    Stream* fopen(std::string_view path, std::string_view mode);
    int fgetc(Stream* s);  // byte or -1 at end/error
    // Whole items done; items of size 0 count as done. A partly written item does not count.
    size_t fread(void* buffer, size_t size, size_t count, Stream* s);
    // A stream only written to gathers what it is given and writes it to the file in large
    // pieces, as a C library's buffered stream does: a write that the disk refuses (a full
    // disk, a failing host) is reported by the fwrite that meets it, by fflush, or at the
    // latest by fclose.
    size_t fwrite(const void* buffer, size_t size, size_t count, Stream* s);
    int fflush(Stream* s);  // 0 or -1: what was gathered is written now
    // Whether a read or write of the stream has failed (fgetc's -1 is then no end of file).
    bool ferror(const Stream* s);
    int fclose(Stream* s);  // 0 or -1; the stream is closed either way
    // What the C runtime's exit does: every stream still open is flushed and closed.
    void close_all();

    int last_error() const { return last_error_; }

  private:
    // The stream, if `s` is one of ours and still open.
    Stream* find_stream(const Stream* s);
    // Writes what the stream has gathered; false (the error kept) when the disk took less.
    bool flush_gathered(Stream& stream);

    dos::Dos& dos_;
    std::vector<std::unique_ptr<Stream>> streams_;
    // The read-ahead buffer of the last stream closed, for the next stream that reads: a copy
    // of a tree opens and closes a stream per file.
    std::unique_ptr<std::byte[]> spare_ahead_;
    // The same for the gathering buffer of the last stream closed that wrote.
    std::unique_ptr<std::byte[]> spare_gather_;
    int last_error_ = 0;
};

}  // namespace pc::runtime
