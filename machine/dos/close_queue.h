// Descriptors closed in batches. A tree copy closes two files for each file copied; each close
// on its own is a system call, and on a virtual machine the way into the kernel and back costs
// more than what a close does there. Queued on an io_uring, one call closes a whole batch.
//
// A close that waits in the queue changes nothing that a program can see: the data went to the
// host at each write, and nothing here deletes files, whose space a late close would hold.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace pc::dos {

class CloseQueue {
  public:
    // Without io_uring every descriptor is closed at once.
    CloseQueue();
    ~CloseQueue();  // closes what is still queued
    CloseQueue(const CloseQueue&) = delete;
    CloseQueue& operator=(const CloseQueue&) = delete;

    // Closes per system call. Larger batches gain little more, and hold more descriptors open.
    static constexpr size_t kBatch = 32;

    // Takes `fd` over; it is closed by the time the queue is flushed or destroyed.
    void close(int fd);
    // Closes everything queued. When descriptors run out, the ones waiting here are freed.
    void flush();
    size_t queued() const { return queued_; }

  private:
    struct Ring;

    std::unique_ptr<Ring> ring_;
    bool ring_tried_ = false;
    std::array<int, kBatch> fds_{};
    size_t queued_ = 0;
};

}  // namespace pc::dos
