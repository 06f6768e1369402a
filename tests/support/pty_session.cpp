#include "support/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "common/cp437.h"

namespace pc::test {

namespace {
void set_environment(const std::string& term) {
    ::setenv("TERM", term.c_str(), 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
}
}  // namespace

PtySession::PtySession(int rows, int columns, std::chrono::milliseconds patience)
    : rows_(rows), columns_(columns), patience_(patience) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &PtySession::on_termprop;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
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

void PtySession::start(const std::vector<std::string>& argv, const std::string& term) {
    start(
        [&argv]() {
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            return 127;
        },
        term);
}

void PtySession::start(const std::function<int()>& child, const std::string& term) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        set_environment(term);
        ::_exit(child());
    }
}

bool PtySession::read_some(int timeout_ms) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: the last holder of the terminal has gone
    output_.append(buffer, static_cast<size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
    return true;
}

bool PtySession::read_until(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        if (!read_some(100)) return done();
    }
    return true;
}

int PtySession::wait_exit(rusage* usage) {
    const auto give_up = std::chrono::steady_clock::now() + patience_;
    while (read_some(100)) {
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

void PtySession::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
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
    return out;
}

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
