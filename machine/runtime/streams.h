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
    size_t fwrite(const void* buffer, size_t size, size_t count, Stream* s);
    int fclose(Stream* s);  // 0 or -1

    int last_error() const { return last_error_; }

  private:
    // The stream, if `s` is one of ours and still open.
    Stream* find_stream(const Stream* s);

    dos::Dos& dos_;
    std::vector<std::unique_ptr<Stream>> streams_;
    // The read-ahead buffer of the last stream closed, for the next stream that reads: a copy
    // of a tree opens and closes a stream per file.
    std::unique_ptr<std::byte[]> spare_ahead_;
    int last_error_ = 0;
};

}  // namespace pc::runtime
