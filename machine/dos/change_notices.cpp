#include "dos/change_notices.h"

#include <liburing.h>
#include <sys/inotify.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

namespace pc::dos {

namespace {

// The kernel's number for a multishot read (Linux 6.7), newer than some io_uring headers.
constexpr uint8_t kReadMultishot = 49;

// Room for at least one notice with the longest name.
constexpr size_t kLongestNotice = sizeof(inotify_event) + NAME_MAX + 1;

}  // namespace

// An io_uring with one multishot read of the notice descriptor, into buffers the kernel takes
// from a ring of its own and gets back once their notices are taken.
struct ChangeNotices::Ring {
    static constexpr unsigned kBuffers = 8;
    static constexpr unsigned kBufferSize = 4096;
    static constexpr uint16_t kGroup = 0;
    static_assert(kBufferSize >= kLongestNotice);

    Ring() = default;
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;
    ~Ring() {
        // The kernel lets go of the buffers before they are freed.
        if (made) io_uring_queue_exit(&ring);
        if (buffer_ring != MAP_FAILED) ::munmap(buffer_ring, buffer_ring_size);
    }

    // False when this kernel cannot deliver notices this way.
    bool open(int fd) {
        // Room in the completion queue for a completion from every buffer and the one that
        // stops the read: none is ever held back in the kernel's overflow list.
        io_uring_params params{};
        params.flags = IORING_SETUP_CQSIZE;
        params.cq_entries = 2 * kBuffers;
        if (io_uring_queue_init_params(4, &ring, &params) != 0) return false;
        made = true;
        io_uring_probe* probe = io_uring_get_probe_ring(&ring);
        const bool can_read_multishot =
            probe != nullptr && io_uring_opcode_supported(probe, kReadMultishot);
        if (probe != nullptr) io_uring_free_probe(probe);
        if (!can_read_multishot) return false;

        // The ring of buffer addresses is shared with the kernel and must start a page.
        buffer_ring_size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        buffer_ring = ::mmap(nullptr, buffer_ring_size, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffer_ring == MAP_FAILED) return false;
        io_uring_buf_reg registration{};
        registration.ring_addr = reinterpret_cast<uintptr_t>(buffer_ring);
        registration.ring_entries = kBuffers;
        registration.bgid = kGroup;
        if (io_uring_register_buf_ring(&ring, &registration, 0) != 0) return false;
        io_uring_buf_ring_init(addresses());
        buffers = std::make_unique<char[]>(size_t{kBuffers} * kBufferSize);
        for (unsigned id = 0; id < kBuffers; ++id) {
            io_uring_buf_ring_add(addresses(), buffer(id), kBufferSize, static_cast<uint16_t>(id),
                                  io_uring_buf_ring_mask(kBuffers), static_cast<int>(id));
        }
        io_uring_buf_ring_advance(addresses(), kBuffers);
        return arm(fd);
    }

    // Starts the read; notices already waiting are read at once.
    bool arm(int fd) {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring);
        if (sqe == nullptr) return false;
        io_uring_prep_rw(kReadMultishot, sqe, fd, nullptr, 0, 0);
        sqe->flags |= IOSQE_BUFFER_SELECT;
        sqe->buf_group = kGroup;
        return io_uring_submit(&ring) == 1;
    }

    void give_back(unsigned id) {
        io_uring_buf_ring_add(addresses(), buffer(id), kBufferSize, static_cast<uint16_t>(id),
                              io_uring_buf_ring_mask(kBuffers), 0);
        io_uring_buf_ring_advance(addresses(), 1);
    }

    io_uring_buf_ring* addresses() { return static_cast<io_uring_buf_ring*>(buffer_ring); }
    char* buffer(unsigned id) { return buffers.get() + size_t{id} * kBufferSize; }

    io_uring ring{};
    bool made = false;
    void* buffer_ring = MAP_FAILED;
    size_t buffer_ring_size = 0;
    std::unique_ptr<char[]> buffers;
};

ChangeNotices::ChangeNotices(Delivery wanted)
    : notices_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (!notices_.valid() || wanted != Delivery::ring) return;
    ring_ = std::make_unique<Ring>();
    if (!ring_->open(notices_.get())) ring_.reset();
}

ChangeNotices::~ChangeNotices() = default;

int ChangeNotices::watch(const std::string& dir, uint32_t mask) {
    return ::inotify_add_watch(notices_.get(), dir.c_str(), mask);
}

void ChangeNotices::unwatch(int watch) {
    ::inotify_rm_watch(notices_.get(), watch);
}

const std::vector<ChangeNotices::Notice>& ChangeNotices::take() {
    taken_.clear();
    if (ring_) {
        take_from_ring();
    } else if (notices_.valid()) {
        take_by_reading();
    }
    return taken_;
}

void ChangeNotices::take_by_reading() {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(notices_.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // EAGAIN: nothing more has come
        add_notices(buffer.data(), static_cast<size_t>(n));
        // Room for one more notice was left: the queue had no more to give.
        if (static_cast<size_t>(n) + kLongestNotice <= buffer.size()) return;
    }
}

void ChangeNotices::take_from_ring() {
    // Each round takes what the read delivered. The read stops when the kernel runs out of
    // buffers (more notices came than the buffers hold); it is started again and goes on
    // where it stopped, so nothing is lost.
    constexpr int kMaxRounds = 64;
    for (int round = 0; round < kMaxRounds; ++round) {
        // Cannot happen with the queue's size; if it does, the kernel hands over what it held.
        if (io_uring_cq_has_overflow(&ring_->ring) && io_uring_get_events(&ring_->ring) != 0) break;
        io_uring_cqe* cqe = nullptr;
        unsigned head = 0;
        unsigned seen = 0;
        bool stopped = false;
        bool failed = false;
        io_uring_for_each_cqe(&ring_->ring, head, cqe) {
            ++seen;
            if (cqe->flags & IORING_CQE_F_BUFFER) {
                const unsigned id = cqe->flags >> IORING_CQE_BUFFER_SHIFT;
                if (id < Ring::kBuffers) {
                    if (cqe->res > 0) {
                        add_notices(
                            ring_->buffer(id),
                            std::min<size_t>(static_cast<size_t>(cqe->res), Ring::kBufferSize));
                    }
                    ring_->give_back(id);
                }
            }
            if (!(cqe->flags & IORING_CQE_F_MORE)) {
                stopped = true;
                failed |= cqe->res < 0 && cqe->res != -ENOBUFS;
            }
        }
        io_uring_cq_advance(&ring_->ring, seen);
        if (!stopped) return;
        if (failed || !ring_->arm(notices_.get())) break;
    }
    // The ring no longer serves: what is still queued, and all that comes, is read instead.
    ring_.reset();
    take_by_reading();
}

void ChangeNotices::add_notices(const char* bytes, size_t size) {
    for (size_t at = 0; at + sizeof(inotify_event) <= size;) {
        inotify_event event{};
        std::memcpy(&event, bytes + at, sizeof event);
        const char* name = bytes + at + sizeof event;
        const size_t name_room = std::min<size_t>(event.len, size - at - sizeof event);
        taken_.push_back(Notice{event.wd, event.mask, std::string(name, strnlen(name, name_room))});
        at += sizeof event + event.len;
    }
}

}  // namespace pc::dos
