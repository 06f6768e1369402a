// The terminal front-end's own reads and writes: a write interrupted by a signal goes on, an
// unfinished key sequence does not grow without end, and the kitty graphics query reaches only
// terminals that may know it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "terminal/polled_keys.h"
#include "terminal/terminal_answers.h"
#include "terminal/write_all.h"

namespace pc::host::term {
namespace {

struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(fd), 0); }
    ~Pipe() {
        for (const int f : fd) {
            if (f >= 0) ::close(f);
        }
    }
    int fd[2] = {-1, -1};
};

extern "C" void ignore_signal(int) {}

// Whether thread `tid` sleeps (in a write to a full pipe, here) with `finished` writes done
// (the kernel counts a write when it returns).
bool sleeping_in_write(pid_t tid, long finished) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::ifstream stat(task + "/stat");
    std::string pid, name, state;
    stat >> pid >> name >> state;
    std::ifstream io(task + "/io");
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") break;
    }
    return state == "S" && value == finished;
}

// A signal that arrives while the terminal takes nothing (a resize while a slow link is full)
// interrupts the write; the rest is written all the same.
TEST(WriteAll, GoesOnAfterASignal) {
    Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.fd[1], F_SETPIPE_SZ, 4096), 4096);
    struct sigaction action {
    }, previous{};
    action.sa_handler = ignore_signal;  // no SA_RESTART: the write returns EINTR
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

    const std::string bytes(3 * 4096, 'x');
    std::atomic<pid_t> writer_tid{0};
    std::atomic<bool> done{false};
    bool written = false;
    std::thread writer([&] {
        writer_tid = ::gettid();
        written = write_all(pipe.fd[1], bytes);
        done = true;
    });
    while (writer_tid == 0) std::this_thread::yield();
    // The first write fills the pipe and waits; interrupted, it returns what it wrote. The next
    // one waits with nothing written: interrupted, it fails with EINTR.
    for (long finished = 0; finished < 2; ++finished) {
        while (!sleeping_in_write(writer_tid, finished)) std::this_thread::yield();
        ASSERT_EQ(::pthread_kill(writer.native_handle(), SIGUSR1), 0);
    }
    ASSERT_EQ(::fcntl(pipe.fd[0], F_SETFL, O_NONBLOCK), 0);
    size_t total = 0;
    std::vector<char> buffer(4096);
    for (;;) {
        const bool finished = done;
        const ssize_t n = ::read(pipe.fd[0], buffer.data(), buffer.size());
        if (n > 0) {
            total += static_cast<size_t>(n);
        } else if (finished) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    writer.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_TRUE(written);
    EXPECT_EQ(total, bytes.size());
}

// In the kitty keyboard mode, `ESC [` and digits without an end are kept only so long: then
// they are dropped, and the keys after them are read again.
TEST(PolledKeys, AnEndlessSequenceIsDroppedAndKeysAfterItArrive) {
    Pipe pipe;
    ASSERT_EQ(::fcntl(pipe.fd[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
    PolledKeys keys(pipe.fd[0], -1);
    std::vector<KittyKeyEvent> events;
    auto take = [&](const KittyKeyEvent& e) { events.push_back(e); };
    // Long, but still within a key event's length: it may yet end.
    const std::string digits(100, '1');
    ASSERT_TRUE(write_all(pipe.fd[1], "\x1b[" + digits));
    EXPECT_FALSE(keys.read_events(take));
    // Past any key event: dropped; the Enter after it is read.
    const std::string flood = std::string(500'000, '1') + "\x1b[13u";
    ASSERT_TRUE(write_all(pipe.fd[1], flood));
    EXPECT_TRUE(keys.read_events(take));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key.code, scan::kEnter);
    EXPECT_EQ(events[0].type, KeyEventType::press);
}

// A terminal that answers the queries the way `answers` says, from its own thread, as a real
// one does: each device-attributes query is answered after what went before it.
class FakeTerminal {
  public:
    // `unanswered`: how many batches go without an answer (a slow link's, say).
    FakeTerminal(std::string kitty_answer, std::string attributes, int unanswered = 0)
        : kitty_answer_(std::move(kitty_answer)),
          attributes_(std::move(attributes)),
          unanswered_(unanswered) {
        thread_ = std::thread([this] { run(); });
    }
    ~FakeTerminal() {
        ::close(to_terminal_.fd[1]);
        to_terminal_.fd[1] = -1;
        thread_.join();
    }
    int in() const { return to_program_.fd[0]; }
    int out() const { return to_terminal_.fd[1]; }
    // Bytes that come from the terminal now (a late answer).
    void send(std::string_view bytes) { ASSERT_TRUE(write_all(to_program_.fd[1], bytes)); }
    std::string received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

  private:
    void run() {
        char buffer[512];
        std::string pending;
        ssize_t n = 0;
        while ((n = ::read(to_terminal_.fd[0], buffer, sizeof buffer)) > 0) {
            pending.append(buffer, static_cast<size_t>(n));
            {
                std::lock_guard lock(mutex_);
                received_.append(buffer, static_cast<size_t>(n));
            }
            size_t end = 0;
            while ((end = pending.find("\x1b[c")) != std::string::npos) {
                std::string reply;
                if (pending.substr(0, end).find("\x1b_G") != std::string::npos) {
                    reply += kitty_answer_;
                }
                if (pending.substr(0, end).find("\x1b[?u") != std::string::npos) {
                    reply += "\x1b[?0u";
                }
                reply += attributes_;
                if (unanswered_ > 0) {
                    --unanswered_;
                } else {
                    static_cast<void>(write_all(to_program_.fd[1], reply));
                }
                pending.erase(0, end + 3);
            }
        }
    }

    std::string kitty_answer_, attributes_;
    int unanswered_;
    Pipe to_terminal_, to_program_;
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

TEST(TerminalProbe, TheKittyQueryGoesOnlyWhereItMayBeKnown) {
    struct Case {
        const char* what;
        std::string attributes;
        bool may_ask;  // not inside a multiplexer
        bool asked, kitty;
    };
    const std::vector<Case> cases = {
        {"tmux, as it answers", "\x1b[?1;2c", true, false, false},
        {"the Linux console", "\x1b[?6c", true, false, false},
        {"kitty", "\x1b[?62;c", true, true, true},
        {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;22c", true, true, false},
        {"a VT220 inside a multiplexer", "\x1b[?62;c", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool knows_kitty = c.kitty;
        FakeTerminal terminal(knows_kitty ? "\x1b_Gi=31;OK\x1b\\" : "", c.attributes);
        TerminalProbe probe(terminal.in(), terminal.out());
        const TerminalAnswers& answers = probe.graphics(c.may_ask);
        EXPECT_TRUE(answers.complete);
        EXPECT_EQ(answers.kitty_graphics, c.kitty);
        EXPECT_EQ(terminal.received().find("\x1b_G") != std::string::npos, c.asked);
        EXPECT_EQ(probe.take_typed(), "");
    }
}

// The answer to a batch that came too late is not taken for the next batch's: the next one
// waits past it for its own.
TEST(TerminalProbe, ALateAnswerIsNotTheNextOne) {
    FakeTerminal terminal("", "\x1b[?62;c", 1);
    TerminalProbe probe(terminal.in(), terminal.out());
    EXPECT_FALSE(probe.graphics(false).complete);  // no answer in time
    terminal.send("\x1b[?62;c");                   // which then comes
    const TerminalAnswers& keys = probe.keyboard();
    EXPECT_TRUE(keys.complete);
    EXPECT_TRUE(keys.kitty_keyboard);
    EXPECT_EQ(probe.take_typed(), "");
}

}  // namespace
}  // namespace pc::host::term
