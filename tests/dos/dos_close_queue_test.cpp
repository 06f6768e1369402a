// Descriptors closed in batches: every one handed over is closed, no other is, never more than a
// batch waits, and a tight descriptor limit does not make opens fail while some wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "dos/close_queue.h"
#include "dos/dos.h"
#include "dos_fixture.h"

namespace pc::dos::test {
namespace {

namespace fs = std::filesystem;

bool is_open(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

TEST(CloseQueue, ClosesWhatItIsGivenAndNothingElse) {
    constexpr size_t kBatch = CloseQueue::kBatch;
    struct Case {
        size_t count;
        bool flush;  // else the queue is destroyed
    };
    const Case cases[] = {
        {1, true},          {1, false},          {kBatch - 1, true},     {kBatch, false},
        {kBatch + 1, true}, {kBatch + 1, false}, {3 * kBatch + 5, true}, {3 * kBatch + 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.flush ? " flushed" : " destroyed"));
        const int bystander = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(bystander, 0);
        std::vector<int> given;
        {
            auto queue = std::make_unique<CloseQueue>();
            for (size_t i = 0; i < c.count; ++i) {
                const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                given.push_back(fd);
                queue->close(fd);
                EXPECT_LT(queue->queued(), kBatch);  // a full batch goes at once
            }
            if (c.flush) {
                queue->flush();
                EXPECT_EQ(queue->queued(), 0u);
                for (int fd : given) EXPECT_FALSE(is_open(fd)) << fd;
            }
        }
        for (int fd : given) EXPECT_FALSE(is_open(fd)) << fd;
        EXPECT_TRUE(is_open(bystander));
        ::close(bystander);
    }
}

// Sets the soft limit of descriptors for as long as it lives.
class DescriptorLimit {
  public:
    explicit DescriptorLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = soft;
        ok_ = ::setrlimit(RLIMIT_NOFILE, &tight) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    bool ok_ = false;
};

// The descriptor limit under which this process can open `free` more, and no more.
rlim_t limit_leaving(int free) {
    int fd = 0;
    for (int found = 0;; ++fd) {
        if (!is_open(fd) && ++found == free) break;
    }
    return static_cast<rlim_t>(fd) + 1;
}

class DosCloseQueue : public HostTree {};

TEST_F(DosCloseQueue, FilesOpenAndCloseUnderATightDescriptorLimit) {
    file("c/DATA.BIN", "data");
    Dos dos;
    mount(dos, 'C', "c");
    // Once first, so that the disk's own descriptors (notices, rings) are made.
    Stream* first = dos.fopen("C:\\DATA.BIN", "rb");
    ASSERT_NE(first, nullptr);
    dos.fclose(first);

    // Room for a directory read and the file itself, far less than a batch of closes.
    auto limit = std::make_unique<DescriptorLimit>(limit_leaving(4));
    ASSERT_TRUE(limit->ok());
    for (size_t i = 0; i < 3 * CloseQueue::kBatch; ++i) {
        SCOPED_TRACE(i);
        Stream* in = dos.fopen("C:\\DATA.BIN", "rb");
        ASSERT_NE(in, nullptr) << dos.last_error();
        char bytes[4] = {};
        EXPECT_EQ(dos.fread(bytes, 4, 1, in), 1u);
        dos.fclose(in);
        Stream* out = dos.fopen("C:\\OUT.BIN", "wb");
        ASSERT_NE(out, nullptr) << dos.last_error();
        EXPECT_EQ(dos.fwrite(bytes, 4, 1, out), 1u);
        dos.fclose(out);
    }
    limit.reset();
    EXPECT_EQ(read_host("c/OUT.BIN"), "data");
}

}  // namespace
}  // namespace pc::dos::test
