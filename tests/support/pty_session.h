// A program running in a pseudo-terminal, its output read back through a terminal emulator
// (libvterm) so that tests can look at the screen as a user would see it. The benchmarks run
// their terminal programs in it too.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace pc::test {

struct PtyCell {
    char32_t ch = 0;
    VTermColor fore{}, back{};
    bool bold = false, blink = false, reverse = false;
};

class PtySession {
  public:
    // Output is awaited for at most `patience`; a passing test needs a fraction of the default.
    PtySession(int rows, int columns,
               std::chrono::milliseconds patience = std::chrono::seconds(30));
    // `width_px` x `height_px`: the text area's pixels as the kernel reports them (0: unknown).
    PtySession(int rows, int columns, int width_px, int height_px,
               std::chrono::milliseconds patience = std::chrono::seconds(30));
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Runs `argv` (argv[0] is the path) in the terminal, with TERM and the locale (LANG and
    // LC_ALL), UTF-8 unless told.
    void start(const std::vector<std::string>& argv, const std::string& term,
               const std::string& locale = "C.UTF-8");
    // Runs `child` in a forked process with the terminal as its standard streams; its result is
    // the exit code.
    void start(const std::function<int()>& child, const std::string& term,
               const std::string& locale = "C.UTF-8");
    // A new terminal size: the program is told (SIGWINCH), the emulator follows.
    void resize(int rows, int columns, int width_px = 0, int height_px = 0);
    // The terminal goes away (its window closed): the program's reads and writes fail. It gets
    // a SIGHUP only if the terminal is its session's.
    void hang_up();

    // Reads output until `done` holds; false after a generous time without it.
    bool read_until(const std::function<bool()>& done);
    // Reads until the program has written nothing for `quiet_ms` (a screen that is left as it
    // is: the program waits for a key).
    bool read_until_quiet(int quiet_ms);
    // Reads until the program has gone; its wait status, and what it used in `usage` if given.
    // After a hang-up, waits only. A program still there after the patience is killed.
    int wait_exit(rusage* usage = nullptr);
    // Powers the machine off with the host chord (Ctrl+] then q) and waits for the program to end:
    // its exit code, or -1 when it did not exit by itself.
    int power_off();

    // `bytes` as if written to the terminal before the program started (a shell's prompt and
    // output), to see afterwards what the program left of them.
    void show_earlier(std::string_view bytes);
    void type(std::string_view bytes);
    // Once the program has written `query`, `reply` is typed back, as a terminal answers it.
    // (Device attributes are answered by the terminal emulator itself.)
    void answer(std::string query, std::string reply);
    pid_t pid() const { return pid_; }
    int master() const { return master_; }
    const std::string& output() const { return output_; }
    // When the last output came (a benchmark's key-to-frame time ends there).
    std::chrono::steady_clock::time_point last_output() const { return last_output_; }

    std::u32string row_text(int row) const;
    std::string row_utf8(int row) const;
    PtyCell cell(int row, int column) const;
    VTermPos cursor() const;
    bool cursor_visible() const { return cursor_visible_; }
    int cursor_shape() const { return cursor_shape_; }
    // The lines scrolled off the top of the normal screen, oldest first.
    const std::vector<std::string>& scrollback() const { return scrollback_; }

  private:
    static int on_termprop(VTermProp prop, VTermValue* value, void* user);
    static void on_output(const char* bytes, size_t size, void* user);
    static int on_scrolled_off(int columns, const VTermScreenCell* cells, void* user);
    void take_answers();
    // False when the terminal has gone; `got` tells whether anything came.
    bool read_some(int timeout_ms, bool* got = nullptr);

    int rows_, columns_;
    int width_px_, height_px_;
    struct Answer {
        std::string query, reply;
        size_t from = 0;
    };
    std::vector<Answer> answers_;
    std::chrono::milliseconds patience_;
    int master_ = -1;
    pid_t pid_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    std::string output_;
    std::chrono::steady_clock::time_point last_output_{};
    bool cursor_visible_ = true;
    int cursor_shape_ = 0;
    bool exited_ = false;
    std::vector<std::string> scrollback_;
};

}  // namespace pc::test
