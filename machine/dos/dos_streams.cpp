// Dos: the C runtime's binary streams over DOS handles.
#include <algorithm>
#include <optional>
#include <span>

#include "dos/dos.h"
#include "dos/dos_impl.h"

namespace pc::dos {

namespace {

struct StreamMode {
    bool readable = false;
    bool writable = false;
    Disposition disposition = Disposition::open_existing;
};

// "r" or "w", then 'b' and '+' in either order. Text and binary behave alike: no newline
// translation is done.
std::optional<StreamMode> parse_mode(std::string_view mode) {
    // Append mode 'a' is refused like any other letter, and `fopen` reports it as kInvalidAccess.
    if (mode.empty() || (mode[0] != 'r' && mode[0] != 'w')) return std::nullopt;
    StreamMode out;
    out.readable = mode[0] == 'r';
    out.writable = mode[0] == 'w';
    if (mode[0] == 'w') out.disposition = Disposition::create_or_truncate;
    bool seen_b = false;
    bool seen_plus = false;
    for (char c : mode.substr(1)) {
        // 'b' and 't' share one flag, so "rb+" and "r+b" both pass while "rbt" and "rbb" are
        // refused.
        if ((c == 'b' || c == 't') && !seen_b) {
            seen_b = true;
        } else if (c == '+' && !seen_plus) {
            seen_plus = true;
            // Adds the missing access but leaves the disposition alone: "r+" still needs an
            // existing file, and "w+" still empties it.
            out.readable = out.writable = true;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Fills `out` from the stream's bytes read ahead and the file; the count, or nothing when the
// host could not read.
// `spare`: a buffer to read ahead into, taken when the stream has none.
std::optional<size_t> read_stream(Stream& stream, DiskFile& file, std::span<std::byte> out,
                                  std::unique_ptr<std::byte[]>& spare) {
    // A stream that can also write goes straight to the file. Reading ahead would move the file's
    // position past the bytes the program has taken, and its next write would land too far on.
    if (!stream.reads_ahead) return file.read(out);
    size_t done = 0;
    for (;;) {
        // The unread bytes are those from `next` up to `end`; take as many as there are or as are
        // still wanted.
        const size_t held = std::min(stream.end - stream.next, out.size() - done);
        std::copy_n(stream.ahead.get() + stream.next, held,
                    out.begin() + static_cast<ptrdiff_t>(done));
        stream.next += held;
        done += held;
        if (done == out.size()) return done;
        // The buffer is drained here, or the request would have been met above, so the file's
        // position is exactly where the caller's next byte lies and a direct read skips nothing.
        if (out.size() - done >= kReadAhead) {  // too big to be worth going through the buffer
            const auto got = file.read(out.subspan(done));
            if (!got) return std::nullopt;
            return done + *got;
        }
        // Uncleared: every byte handed out was read into it first.
        if (!stream.ahead) stream.ahead = std::move(spare);
        // Allocates only when the stream has no buffer yet and no closed stream has left one
        // behind.
        if (!stream.ahead) stream.ahead = std::make_unique_for_overwrite<std::byte[]>(kReadAhead);
        const auto got = file.read_some(std::span(stream.ahead.get(), kReadAhead));
        if (!got) return std::nullopt;
        // Set only after a successful refill. When the read fails, `next` still equals `end`, so
        // old bytes are not handed out a second time.
        stream.next = 0;
        stream.end = *got;
        // Only an empty read counts as the end of the file; a short one goes round again for the
        // rest.
        if (*got == 0) return done;
    }
}

}  // namespace

// Compares addresses and does not dereference `s`, so null or a pointer to a stream already
// destroyed can be passed in.
Stream* Dos::Impl::find_stream(const Stream* s) {
    auto it = std::find_if(streams.begin(), streams.end(),
                           [s](const std::unique_ptr<Stream>& p) { return p.get() == s; });
    return it == streams.end() ? nullptr : it->get();
}

Stream* Dos::fopen(std::string_view path, std::string_view mode) {
    const auto parsed = parse_mode(mode);
    // Settled before the file is opened, so a bad mode cannot create or empty a file.
    if (!parsed) {
        last_error_ = kInvalidAccess;
        return nullptr;
    }
    const int handle =
        impl_->open_file(path, parsed->readable, parsed->writable, parsed->disposition);
    if (handle < 0) {
        last_error_ = -handle;
        return nullptr;
    }
    auto stream = std::make_unique<Stream>();
    stream->handle = handle;
    stream->reads_ahead = !parsed->writable;
    impl_->streams.push_back(std::move(stream));
    // The vector holds pointers to the streams, so this address stays good as the vector grows,
    // until `fclose`.
    return impl_->streams.back().get();
}

int Dos::fgetc(Stream* s) {
    // Unsigned, so that a byte of FFh comes back as 255 and not as the -1 that means end or error.
    unsigned char byte = 0;
    return fread(&byte, 1, 1, s) == 1 ? byte : -1;
}

size_t Dos::fread(void* buffer, size_t size, size_t count, Stream* s) {
    Stream* stream = impl_->find_stream(s);
    // Streams and handle services share one file table: a known stream has no file here if its
    // handle was closed through `close`.
    OpenFile* file = stream ? impl_->files.get(stream->handle) : nullptr;
    if (!file) {
        last_error_ = kInvalidHandle;
        return 0;
    }
    if (!file->readable) {
        stream->error = true;
        last_error_ = kAccessDenied;
        return 0;
    }
    if (count == 0) return 0;
    if (size == 0) return count;  // as many empty items as asked for
    size_t total = 0;
    // A product that wrapped around would give a span shorter than the items asked for. Zero
    // counts and sizes have returned already, so a null buffer matters only when there are bytes
    // to move.
    if (__builtin_mul_overflow(size, count, &total) || buffer == nullptr) {
        stream->error = true;
        last_error_ = kInvalidFunction;
        return 0;
    }
    const auto got =
        read_stream(*stream, *file->file, std::span(static_cast<std::byte*>(buffer), total),
                    impl_->spare_ahead);
    if (!got) {
        stream->error = true;
        last_error_ = kAccessDenied;
        return 0;
    }
    if (*got < total) stream->eof = true;
    // Counts whole items only: 10 bytes for three items of 4 gives 2 and sets `eof`, though the
    // last 2 bytes are in the buffer too.
    return *got / size;
}

size_t Dos::fwrite(const void* buffer, size_t size, size_t count, Stream* s) {
    Stream* stream = impl_->find_stream(s);
    OpenFile* file = stream ? impl_->files.get(stream->handle) : nullptr;
    if (!file) {
        last_error_ = kInvalidHandle;
        return 0;
    }
    if (!file->writable) {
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
    const size_t written =
        file->file->write(std::span(static_cast<const std::byte*>(buffer), total));
    if (written < total) stream->error = true;  // the disk is full
    return written / size;
}

int Dos::fclose(Stream* s) {
    auto& streams = impl_->streams;
    auto it = std::find_if(streams.begin(), streams.end(),
                           [s](const std::unique_ptr<Stream>& p) { return p.get() == s; });
    if (it == streams.end()) {
        last_error_ = kInvalidHandle;
        return -1;
    }
    // The stream is dropped below even when this fails, so the caller must not use it again
    // whatever `fclose` returns.
    const int error = impl_->files.remove((*it)->handle);
    // Must come before the erase, which destroys the stream. It replaces any earlier spare, so at
    // most one is kept.
    if ((*it)->ahead) impl_->spare_ahead = std::move((*it)->ahead);
    streams.erase(it);
    if (error != kOk) {
        last_error_ = error;
        return -1;
    }
    return 0;
}

}  // namespace pc::dos
