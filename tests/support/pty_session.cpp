/*
 * Runs a program in a pseudo-terminal and keeps its output in two forms: the raw bytes, and the
 * screen that libvterm makes of them. Nothing is read in the background: output is taken in only
 * by read_some, during read_until, read_until_quiet and wait_exit, so the screen and the scripted
 * answers stand still between those calls. The emulator's own replies go back to the program
 * through on_output and type. A session is started, read and typed to, and then ended by
 * wait_exit, which reaps the process, or by the destructor.
 */
#include "support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "common/cp437.h"

namespace pc::test {

namespace {
// Called in the forked child, so the test process keeps its own environment.
void set_environment(const std::string& term, const std::string& locale) {
    ::setenv("TERM", term.c_str(), 1);
    ::setenv("LANG", locale.c_str(), 1);
    ::setenv("LC_ALL", locale.c_str(), 1);
}
}  // namespace

PtySession::PtySession(int rows, int columns, std::chrono::milliseconds patience)
    : PtySession(rows, columns, 0, 0, patience) {}

PtySession::PtySession(int rows, int columns, int width_px, int height_px,
                       std::chrono::milliseconds patience)
    : rows_(rows),
      columns_(columns),
      width_px_(width_px),
      height_px_(height_px),
      patience_(patience) {
    vt_ = vterm_new(rows, columns);
    vterm_output_set_callback(vt_, &PtySession::on_output, this);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &PtySession::on_termprop;
    callbacks_.sb_pushline = &PtySession::on_scrolled_off;
    // libvterm keeps these two pointers, not copies, so the session must stay at its address while
    // vt_ lives.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    // Without this the emulator has no second buffer, and a full-screen program would draw over
    // the normal screen's contents.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
    // After wait_exit has reaped the process its number may be given to another one, so it must
    // not be signalled again.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    vterm_free(vt_);
}

int PtySession::on_termprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = value->number;
    return 1;
}

int PtySession::on_scrolled_off(int columns, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<PtySession*>(user);
    std::string line;
    for (int x = 0; x < columns; ++x) {
        // An empty cell holds 0; a space in its place keeps the later columns aligned.
        pc::host::append_utf8(line, cells[x].chars[0] == 0 ? U' ' : cells[x].chars[0]);
    }
    self->scrollback_.push_back(std::move(line));
    return 1;
}

void PtySession::show_earlier(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
}

void PtySession::on_output(const char* bytes, size_t size, void* user) {
    auto* self = static_cast<PtySession*>(user);
    // Before start and after hang_up there is no terminal to write to, so the emulator's replies
    // are dropped, such as those that show_earlier provokes.
    if (self->master_ >= 0) self->type(std::string_view(bytes, size));
}

void PtySession::answer(std::string query, std::string reply) {
    // The search begins at the present end of the output, so a query written earlier gets no
    // reply.
    answers_.push_back(Answer{std::move(query), std::move(reply), output_.size()});
}

void PtySession::take_answers() {
    for (Answer& a : answers_) {
        // Searches the collected output, not just the latest read, so a query split over two reads
        // is still found. A 4-byte query found at 10 moves `from` to 14, and that occurrence is
        // not answered twice.
        const size_t at = output_.find(a.query, a.from);
        if (at == std::string::npos) continue;
        a.from = at + a.query.size();
        type(a.reply);
    }
}

void PtySession::start(const std::vector<std::string>& argv, const std::string& term,
                       const std::string& locale) {
    start(
        [&argv]() {
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            // Reached only when execv fails; shells use 127 for a command that is not found.
            return 127;
        },
        term, locale);
}

void PtySession::start(const std::function<int()>& child, const std::string& term,
                       const std::string& locale) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_xpixel = static_cast<unsigned short>(width_px_);
    size.ws_ypixel = static_cast<unsigned short>(height_px_);
    // The size goes in with the fork, so the program sees it from its first look.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    // The child is a copy of the test process. It leaves by _exit, so that exit handlers and
    // buffered output inherited from the parent are not run or written a second time.
    if (pid_ == 0) {
        set_environment(term, locale);
        ::_exit(child());
    }
}

void PtySession::resize(int rows, int columns, int width_px, int height_px) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vt_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_xpixel = static_cast<unsigned short>(width_px);
    size.ws_ypixel = static_cast<unsigned short>(height_px);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hang_up() {
    if (master_ >= 0) ::close(master_);
    // The -1 also stops on_output's replies and makes wait_exit wait without reading.
    master_ = -1;
}

bool PtySession::read_some(int timeout_ms, bool* got) {
    if (got) *got = false;
    pollfd p{master_, POLLIN, 0};
    // A timeout counts as a terminal that is still there. poll ignores a negative descriptor, so
    // after hang_up this just waits the time out.
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    if (got) *got = true;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: the last holder of the terminal has gone
    output_.append(buffer, static_cast<size_t>(n));
    last_output_ = std::chrono::steady_clock::now();
    // A query's answer goes before the emulator's own answers to what came with it (device
    // attributes, which end a batch of queries).
    take_answers();
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    return true;
}

bool PtySession::read_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        // Once the terminal has gone no more output can come, so `done` decides at once instead of
        // after the whole patience.
        if (!read_some(100)) return done();
    }
    return true;
}

bool PtySession::read_until_quiet(int quiet_ms) {
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        bool got = false;
        // Each read starts the quiet time anew: with `quiet_ms` 200, a program writing every 150
        // ms is never quiet and runs into the patience.
        if (!read_some(quiet_ms, &got)) return false;
        if (!got) return true;
    }
}

int PtySession::wait_exit(rusage* usage) {
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    // A pidfd becomes readable when the process ends, which allows a wait with a time limit that
    // leaves the process for wait4 to reap.
    if (master_ < 0) {
        // Nothing to read: wait for the process itself.
        const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd gone{process, POLLIN, 0};
        if (process < 0 || ::poll(&gone, 1, static_cast<int>(patience_.count())) <= 0) {
            ::kill(pid_, SIGKILL);
        }
        if (process >= 0) ::close(process);
    }
    // Output has to be drained while waiting: a program blocked on a full terminal buffer would
    // never get to its exit.
    while (master_ >= 0 && read_some(100)) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(pid_, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::wait4(pid_, &status, 0, usage);
    exited_ = true;
    return status;
}

int PtySession::power_off() {
    // Ctrl clears the upper bits of the key's code: ']' is 0x5D, and 0x5D & 0x1F is 0x1D.
    type("\x1d");
    type("q");
    const int status = wait_exit();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PtySession::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        // A write may take only part of the bytes, hence the loop; an error drops the rest without
        // a report.
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

PtyCell PtySession::cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    PtyCell out;
    out.ch = c.chars[0];
    out.fore = c.fg;
    out.back = c.bg;
    out.bold = c.attrs.bold != 0;
    out.blink = c.attrs.blink != 0;
    out.reverse = c.attrs.reverse != 0;
    return out;
}

// Gives one code point per column, so index x is column x. That does not hold for row_utf8, where
// a character may take several bytes.
std::u32string PtySession::row_text(int row) const {
    std::u32string text;
    for (int x = 0; x < columns_; ++x) {
        const char32_t ch = cell(row, x).ch;
        text += ch == 0 ? U' ' : ch;
    }
    return text;
}

std::string PtySession::row_utf8(int row) const {
    std::string text;
    for (const char32_t ch : row_text(row)) pc::host::append_utf8(text, ch);
    return text;
}

VTermPos PtySession::cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
}

}  // namespace pc::test
