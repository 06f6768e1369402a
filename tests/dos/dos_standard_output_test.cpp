// The program's standard output when it goes to the host: a write that a signal interrupts
// goes on to its end, and one that the host refuses reaches the program as an error, not as
// every byte written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "core/machine.h"
#include "dos/dos.h"
#include "launcher/host_stdout.h"

namespace pc::dos::test {
namespace {

// Standard output goes to `fd` while this lives.
class StdoutTo {
  public:
    explicit StdoutTo(int fd) {
        std::fflush(stdout);
        ::dup2(fd, STDOUT_FILENO);
    }
    ~StdoutTo() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    StdoutTo(const StdoutTo&) = delete;
    StdoutTo& operator=(const StdoutTo&) = delete;

  private:
    int saved_ = ::dup(STDOUT_FILENO);
};

TEST(StandardOutput, AFullDeviceIsAWriteErrorForTheProgram) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    Machine m;
    host::HostStdout host_stdout;
    m.send_stdout_to(&host_stdout);
    constexpr uint16_t kSegment = 0x2000;
    const std::string text = "Install OK !!\r\n";
    for (size_t i = 0; i < text.size(); ++i) {
        m.memory().write8(linear(kSegment, static_cast<uint16_t>(i)),
                          static_cast<uint8_t>(text[i]));
    }
    Regs r;
    r.set_ah(0x40);
    r.bx = 1;
    r.cx = static_cast<uint16_t>(text.size());
    r.ds = kSegment;
    r.dx = 0;
    {
        StdoutTo redirected(full);
        m.int86(0x21, r);
    }
    ::close(full);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, kDiskFull);
    EXPECT_EQ(m.stdout_error(), ENOSPC);
}

std::atomic<int> signals_taken{0};

TEST(StandardOutput, AWriteThatSignalsInterruptGoesOnToItsEnd) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
    const int capacity = ::fcntl(pipe_ends[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // No SA_RESTART: a write waiting on the full pipe ends early when the signal comes.
    struct sigaction taken {};
    taken.sa_handler = [](int) { ++signals_taken; };
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGUSR1, &taken, &before), 0);

    std::string text;
    for (int i = 0; i < capacity * 4; ++i) text += static_cast<char>('a' + i % 26);
    const pthread_t writer = ::pthread_self();
    std::string received;
    std::thread reader([&] {
        // Once the pipe is full the writer waits in its write: interrupt it there again and
        // again, then take everything.
        for (int queued = 0; queued < capacity;) {
            ::ioctl(pipe_ends[0], FIONREAD, &queued);
            ::sched_yield();
        }
        for (int i = 0; i < 100; ++i) {
            ::pthread_kill(writer, SIGUSR1);
            ::sched_yield();
        }
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
    });
    Machine m;
    host::HostStdout host_stdout;
    m.send_stdout_to(&host_stdout);
    size_t written = 0;
    {
        StdoutTo redirected(pipe_ends[1]);
        written = m.write_stdout(text);
    }
    ::close(pipe_ends[1]);
    reader.join();
    ::close(pipe_ends[0]);
    ::sigaction(SIGUSR1, &before, nullptr);

    EXPECT_GT(signals_taken.load(), 0);
    EXPECT_EQ(written, text.size());
    EXPECT_EQ(m.stdout_error(), 0);
    EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
}

}  // namespace
}  // namespace pc::dos::test
