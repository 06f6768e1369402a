// One file copied in 4096-byte blocks.
#include <array>
#include <cstdint>
#include <memory>

#include "console/console.h"
#include "core/machine.h"
#include "instt/installer.h"
#include "runtime/streams.h"

namespace instt {

namespace {

constexpr int32_t kBlock = 4096;

// Closes a stream when the copy leaves early; the process's end would close it too.
struct StreamCloser {
    void operator()(pc::runtime::Stream* s) const { console::machine().streams().fclose(s); }
};
using OpenStream = std::unique_ptr<pc::runtime::Stream, StreamCloser>;

}  // namespace

int copy(const char* source_path, const char* target_path, int32_t size) {
    auto& streams = console::machine().streams();
    OpenStream in(streams.fopen(source_path, "rb"));
    OpenStream out(in ? streams.fopen(target_path, "wb") : nullptr);
    if (!in || !out) {
        printf_stdout("File open error !\n");
        printf_stdout("Program abort !\n");
        return 0;
    }
    // A size that reads as negative is a file of 2 GiB or more, which the search record cannot
    // tell: copying nothing would report a file installed that was not.
    if (size < 0) {
        printf_stdout("Read data error !\n");
        return 0;
    }
    std::array<uint8_t, kBlock> block;
    // Each block is read whole before it is written: a short read (a damaged disk, or a file
    // shorter than the search listed it) stops the copy, so no unread bytes become file data.
    auto move = [&](size_t bytes) {
        if (streams.fread(block.data(), bytes, 1, in.get()) != 1) {
            printf_stdout("Read data error !\n");
            return false;
        }
        if (streams.fwrite(block.data(), bytes, 1, out.get()) == 0) {
            printf_stdout("Write data error !\n");
            return false;
        }
        // Long work without waits: the front-end gets its chance to show the progress lines
        // (it limits how often it presents).
        console::machine().poll();
        return true;
    };
    int32_t done = 0;
    while (int64_t{done} + kBlock <= size) {
        if (!move(kBlock)) return 0;
        done += kBlock;
    }
    const int32_t rest = size - done;
    if (rest > 0 && !move(static_cast<size_t>(rest))) return 0;  // a rest of 0 is written
    in.reset();
    if (streams.fclose(out.release()) != 0) {
        printf_stdout("Write data error !\n");
        return 0;
    }
    return 1;
}

}  // namespace instt
