// The C runtime's binary streams over DOS handles.
#include "runtime/streams.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "dos/dos.h"

namespace pc::runtime {

using namespace dos;

// How much a read-only stream reads from the host at a time.
constexpr size_t kReadAhead = 64 * 1024;
// How much a write-only stream gathers before it writes: a copy in 4 KB blocks costs one host
// write per 64 KB, not one per block.
constexpr size_t kGather = 64 * 1024;

// A C stream sits on a DOS handle, as in the C runtime.
struct Stream {
    int handle = -1;
    bool readable = false;
    bool writable = false;
    bool eof = false;
    bool error = false;
    // A stream only read from reads ahead, as a C runtime buffers its streams: ahead[next, end)
    // are the file's next bytes.
    bool reads_ahead = false;
    std::unique_ptr<std::byte[]> ahead;  // kReadAhead bytes once the stream reads; not cleared
    size_t next = 0;
    size_t end = 0;
    // A stream only written to gathers: gathered[0, held) are bytes given to fwrite and not yet
    // written to the file. A stream that reads and writes holds nothing back.
    bool gathers = false;
    std::unique_ptr<std::byte[]> gathered;  // kGather bytes once the stream writes
    size_t held = 0;
};

namespace {

struct StreamMode {
    bool readable = false;
    bool writable = false;
    Disposition disposition = Disposition::open_existing;
};

// "r" or "w", then 'b' and '+' in either order. Text and binary behave alike: no newline
// translation is done.
std::optional<StreamMode> parse_mode(std::string_view mode) {
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w')) return std::nullopt;
    StreamMode out;
    out.readable = mode[0] == 'r';
    out.writable = mode[0] == 'w';
    if (mode[0] == 'w') out.disposition = Disposition::create_or_truncate;
    bool seen_b = false;
    bool seen_plus = false;
    for (char c : mode.substr(1)) {
        if ((c == 'b' || c == 't') && !seen_b) {
            seen_b = true;
        } else if (c == '+' && !seen_plus) {
            seen_plus = true;
            out.readable = out.writable = true;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Fills `out` from the stream's bytes read ahead and the file: the count, or the DOS error of
// a host that could not read.
// `spare`: a buffer to read ahead into, taken when the stream has none.
DosResult<size_t> read_stream(Stream& stream, Dos& dos, std::span<std::byte> out,
                              std::unique_ptr<std::byte[]>& spare) {
    auto read = [&](std::span<std::byte> into, bool some) -> DosResult<size_t> {
        const long got = some ? dos.read_some(stream.handle, into.data(), into.size())
                              : dos.read(stream.handle, into.data(), into.size());
        if (got < 0) return DosFailure{static_cast<int>(-got)};
        return static_cast<size_t>(got);
    };
    if (!stream.reads_ahead) return read(out, false);
    size_t done = 0;
    for (;;) {
        const size_t held = std::min(stream.end - stream.next, out.size() - done);
        std::copy_n(stream.ahead.get() + stream.next, held,
                    out.begin() + static_cast<ptrdiff_t>(done));
        stream.next += held;
        done += held;
        if (done == out.size()) return done;
        if (out.size() - done >= kReadAhead) {  // too big to be worth going through the buffer
            const auto got = read(out.subspan(done), false);
            if (!got) return got;
            return done + *got;
        }
        // Every byte handed out was read into it first.
        if (!stream.ahead) stream.ahead = std::move(spare);
        if (!stream.ahead) stream.ahead = std::make_unique<std::byte[]>(kReadAhead);
        const auto got = read(std::span(stream.ahead.get(), kReadAhead), true);
        if (!got) return got;
        stream.next = 0;
        stream.end = *got;
        if (*got == 0) return done;
    }
}

}  // namespace

Streams::Streams(Dos& dos) : dos_(dos) {}
Streams::~Streams() = default;

Stream* Streams::find_stream(const Stream* s) {
    auto it = std::find_if(streams_.begin(), streams_.end(),
                           [s](const std::unique_ptr<Stream>& p) { return p.get() == s; });
    return it == streams_.end() ? nullptr : it->get();
}

Stream* Streams::fopen(std::string_view path, std::string_view mode) {
    const auto parsed = parse_mode(mode);
    if (!parsed) {
        last_error_ = kInvalidAccess;
        return nullptr;
    }
    // A created file is open for reading and writing; the stream keeps to its own direction.
    const int handle = parsed->disposition == Disposition::create_or_truncate
                           ? dos_.create(path)
                           : dos_.open(path, parsed->writable ? 2 : 0);
    if (handle < 0) {
        last_error_ = -handle;
        return nullptr;
    }
    auto stream = std::make_unique<Stream>();
    stream->handle = handle;
    stream->readable = parsed->readable;
    stream->writable = parsed->writable;
    stream->reads_ahead = !parsed->writable;
    stream->gathers = !parsed->readable;
    streams_.push_back(std::move(stream));
    return streams_.back().get();
}

int Streams::fgetc(Stream* s) {
    unsigned char byte = 0;
    return fread(&byte, 1, 1, s) == 1 ? byte : -1;
}

size_t Streams::fread(void* buffer, size_t size, size_t count, Stream* s) {
    Stream* stream = find_stream(s);
    if (!stream) {
        last_error_ = kInvalidHandle;
        return 0;
    }
    if (!stream->readable) {
        stream->error = true;
        last_error_ = kAccessDenied;
        return 0;
    }
    if (count == 0) return 0;
    if (size == 0) return count;  // as many empty items as asked for
    size_t total = 0;
    if (__builtin_mul_overflow(size, count, &total) || buffer == nullptr) {
        stream->error = true;
        last_error_ = kInvalidFunction;
        return 0;
    }
    const auto got =
        read_stream(*stream, dos_, std::span(static_cast<std::byte*>(buffer), total), spare_ahead_);
    if (!got) {
        stream->error = true;
        last_error_ = got.error();
        return 0;
    }
    if (*got < total) stream->eof = true;
    return *got / size;
}

bool Streams::flush_gathered(Stream& stream) {
    const size_t held = std::exchange(stream.held, 0);
    if (held == 0) return true;
    const long result = dos_.write(stream.handle, stream.gathered.get(), held);
    if (result == static_cast<long>(held)) return true;
    stream.error = true;
    last_error_ = result < 0 ? static_cast<int>(-result) : kDiskFull;
    return false;
}

size_t Streams::fwrite(const void* buffer, size_t size, size_t count, Stream* s) {
    Stream* stream = find_stream(s);
    if (!stream) {
        last_error_ = kInvalidHandle;
        return 0;
    }
    if (!stream->writable) {
        stream->error = true;
        last_error_ = kAccessDenied;
        return 0;
    }
    if (count == 0) return 0;
    if (size == 0) return count;  // an empty item is written whole
    size_t total = 0;
    if (__builtin_mul_overflow(size, count, &total) || buffer == nullptr) {
        stream->error = true;
        last_error_ = kInvalidFunction;
        return 0;
    }
    if (stream->gathers) {
        if (stream->held + total > kGather && !flush_gathered(*stream)) return 0;
        if (total < kGather) {
            if (!stream->gathered) stream->gathered = std::move(spare_gather_);
            if (!stream->gathered) stream->gathered = std::make_unique<std::byte[]>(kGather);
            std::copy_n(static_cast<const std::byte*>(buffer), total,
                        stream->gathered.get() + stream->held);
            stream->held += total;
            return count;
        }
        // Too big to be worth going through the buffer, which is empty now.
    }
    const long result = dos_.write(stream->handle, buffer, total);
    if (result < 0) {
        stream->error = true;
        last_error_ = static_cast<int>(-result);
        return 0;
    }
    const auto written = static_cast<size_t>(result);
    if (written < total) {  // the disk is full
        stream->error = true;
        last_error_ = kDiskFull;
    }
    return written / size;
}

bool Streams::ferror(const Stream* s) {
    const Stream* stream = find_stream(s);
    return stream != nullptr && stream->error;
}

int Streams::fflush(Stream* s) {
    Stream* stream = find_stream(s);
    if (!stream) {
        last_error_ = kInvalidHandle;
        return -1;
    }
    return flush_gathered(*stream) ? 0 : -1;
}

int Streams::fclose(Stream* s) {
    auto it = std::find_if(streams_.begin(), streams_.end(),
                           [s](const std::unique_ptr<Stream>& p) { return p.get() == s; });
    if (it == streams_.end()) {
        last_error_ = kInvalidHandle;
        return -1;
    }
    Stream& stream = **it;
    const bool flushed = flush_gathered(stream);
    const int flush_error = last_error_;
    const int closed = dos_.close(stream.handle);
    if (stream.ahead) spare_ahead_ = std::move(stream.ahead);
    if (stream.gathered) spare_gather_ = std::move(stream.gathered);
    streams_.erase(it);
    if (!flushed) {
        last_error_ = flush_error;
        return -1;
    }
    if (closed < 0) {
        last_error_ = -closed;
        return -1;
    }
    return 0;
}

void Streams::close_all() {
    while (!streams_.empty()) fclose(streams_.back().get());
}

}  // namespace pc::runtime
