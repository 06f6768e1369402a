// Writes to the terminal whole: a pseudo-terminal or a slow link may take a long sequence (a
// picture, a screen) in parts. Only write(2), so the signal handler that restores the terminal
// may use it too.
#pragma once

#include <unistd.h>

#include <string_view>

namespace pc::host::term {

// False if the terminal refused the rest (it has gone, say).
inline bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace pc::host::term
