// The kernel's change notices (inotify) for watched host directories.
//
// Path resolution asks for new notices before every walk, thousands of times a second while a
// tree is copied, and almost always there are none. Read from the notice descriptor, every such
// question is a system call. Where the kernel can, the notices are instead read for us as they
// come, through an io_uring multishot read into buffers the kernel picks from; then "has
// anything come?" is one look at the completion queue in shared memory. The kernel reads a
// notice before the system call that caused it returns to this thread, and a change made
// elsewhere reaches the queue as soon as the kernel queues the notice, so either way asking
// sees exactly what reading the descriptor would.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/descriptor.h"

namespace pc::dos {

class ChangeNotices {
  public:
    enum class Delivery {
        ring,  // read for us through io_uring where the kernel offers it, else as `read`
        read,  // read from the descriptor at every ask
    };
    struct Notice {
        int watch = -1;
        uint32_t mask = 0;
        std::string name;  // empty for a notice about the watched directory itself
    };

    // `valid()` is false when the host gives no change notices.
    explicit ChangeNotices(Delivery wanted);
    ~ChangeNotices();
    ChangeNotices(const ChangeNotices&) = delete;
    ChangeNotices& operator=(const ChangeNotices&) = delete;

    bool valid() const { return notices_.valid(); }

    // The watch for `dir` (the same one again for a directory already watched), or -1.
    int watch(const std::string& dir, uint32_t mask);
    void unwatch(int watch);

    // Every notice that came since the last call, oldest first. The vector is reused.
    const std::vector<Notice>& take();

  private:
    struct Ring;

    void take_by_reading();
    void take_from_ring();
    void add_notices(const char* bytes, size_t size);

    Descriptor notices_;
    std::unique_ptr<Ring> ring_;
    std::vector<Notice> taken_;
};

}  // namespace pc::dos
