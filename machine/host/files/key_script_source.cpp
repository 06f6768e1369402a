/*
 * Reads a whole key script into memory from a file or from standard input. The source is opened if
 * it has a name, checked for being a directory, then read in blocks up to the size limit. Failures
 * travel as errno values and become one user-facing line at the end.
 */
#include "files/key_script_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/escaped_text.h"

namespace pc::host {

namespace {

// Reads `fd` to its end; 0, or the errno that stopped it (EFBIG beyond kMaxKeyScriptBytes).
int read_all(int fd, std::string& out) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // The size is tested before the append, so `out` never grows past the limit; a script of
        // exactly the limit is still accepted.
        if (out.size() + static_cast<size_t>(n) > kMaxKeyScriptBytes) return EFBIG;
        out.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

std::variant<ScriptText, std::string> read_key_script_source(const std::string& source) {
    const bool standard_input = source == "-";
    const std::string label = "--keys " + escaped(source) + ": ";
    const auto failed = [&](int error) {
        if (error == EFBIG) {
            return label + "larger than " + std::to_string(kMaxKeyScriptBytes >> 20) +
                   " MiB, not a key script";
        }
        return label + "cannot read " + (standard_input ? "standard input" : "the script") + ": " +
               std::generic_category().message(error);
    };
    int fd = STDIN_FILENO;
    if (!standard_input) {
        // O_NOCTTY keeps a terminal device named as the script from becoming the process's
        // controlling terminal.
        fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return failed(errno);
    }
    ScriptText script;
    int error = 0;
    // A directory opens, and would read as nothing at all on some file systems.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else {
        error = read_all(fd, script.text);
    }
    // Only a descriptor opened here is closed; standard input belongs to the process. The error
    // was saved in `error` beforehand, since close may change errno.
    if (!standard_input) ::close(fd);
    if (error != 0) return failed(error);
    return script;
}

}  // namespace pc::host
