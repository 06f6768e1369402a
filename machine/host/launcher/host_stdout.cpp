/*
 * Writes the whole text to standard output, carrying on after short writes, signals and a full
 * pipe; on a lasting failure it stops and returns the smaller count that got through.
 */
#include "launcher/host_stdout.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pc::host {

size_t HostStdout::write(std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard output left non-blocking by whoever started us: wait until it drains.
            pollfd ready{STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
        }
        // The first error is kept and later ones do not replace it. A write that returns 0 sets no
        // errno, so it is recorded as EIO.
        if (error_ == 0) error_ = n < 0 ? errno : EIO;
        break;
    }
    return done;
}

}  // namespace pc::host
