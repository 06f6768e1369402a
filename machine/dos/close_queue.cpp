#include "dos/close_queue.h"

#include <liburing.h>
#include <unistd.h>

#include <cerrno>
#include <span>

namespace pc::dos {

struct CloseQueue::Ring {
    Ring() = default;
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;
    ~Ring() {
        if (made) io_uring_queue_exit(&ring);  // drops anything never submitted
    }

    bool open() {
        made = io_uring_queue_init(kBatch, &ring, 0) == 0;
        return made;
    }

    // Closes `fds` in one call, and returns once every close is done (the kernel closes a
    // regular file in the call itself, but may hand others to a worker of its own). Returns how
    // many of them, from the first, the kernel took; with fewer than all, or when their
    // completions could not be read, `healthy` turns false and the ring is of no further use.
    size_t close_all(std::span<const int> fds) {
        for (int fd : fds) io_uring_prep_close(io_uring_get_sqe(&ring), fd);
        size_t submitted = 0;
        while (submitted < fds.size()) {
            const int n = io_uring_submit(&ring);
            if (n > 0) {
                submitted += static_cast<size_t>(n);
            } else if (n != -EINTR) {
                healthy = false;
                break;
            }
        }
        for (size_t done = 0; done < submitted;) {
            io_uring_cqe* cqe = nullptr;
            const int error = io_uring_wait_cqe(&ring, &cqe);
            if (error == -EINTR) continue;
            if (error != 0) {
                healthy = false;
                break;
            }
            // A close that fails has nobody to tell: a plain close is not asked either.
            const unsigned ready = io_uring_cq_ready(&ring);
            io_uring_cq_advance(&ring, ready);
            done += ready;
        }
        return submitted;
    }

    io_uring ring{};
    bool made = false;
    bool healthy = true;
};

CloseQueue::CloseQueue() = default;

CloseQueue::~CloseQueue() {
    flush();
}

void CloseQueue::close(int fd) {
    if (fd < 0) return;
    if (!ring_tried_) {  // made when first needed: many disks of a set are never read
        ring_tried_ = true;
        ring_ = std::make_unique<Ring>();
        if (!ring_->open()) ring_.reset();
    }
    if (!ring_) {
        ::close(fd);
        return;
    }
    fds_[queued_++] = fd;
    if (queued_ == fds_.size()) flush();
}

void CloseQueue::flush() {
    if (queued_ == 0) return;
    const std::span<const int> fds(fds_.data(), queued_);
    queued_ = 0;
    const size_t closed = ring_ ? ring_->close_all(fds) : 0;
    if (ring_ && !ring_->healthy) ring_.reset();  // what it never took is dropped with it
    for (int fd : fds.subspan(closed)) ::close(fd);
}

}  // namespace pc::dos
