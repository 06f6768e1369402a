// Runs a host command and collects what it prints, for the tests of the command-line programs.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace test {

struct CommandResult {
    int code = -1;
    std::string output;  // standard output and standard error
};

inline CommandResult run_command(const std::string& command) {
    CommandResult r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[512];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace test
