// A program started by a test or benchmark, ended when dropped so that none outlives its test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::test {

// How a child starts; the defaults leave it as this process is.
struct ChildSetup {
    // Initialised here, so that a designated initialiser may leave any of them out.
    std::vector<std::string> environment{};  // NAME=VALUE, added to or replacing this process's
    std::filesystem::path dir{};             // its working folder
    std::filesystem::path output{};          // where its standard output and error go
    int pass_fd = -1;                        // a descriptor of this process it gets as fd 3
};

class Child {
  public:
    Child() = default;
    // Starts `argv`, its program looked up on PATH. No process (pid() <= 0) if that failed.
    explicit Child(const std::vector<std::string>& argv, const ChildSetup& setup = {});
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;  // ends the process it held
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { end(); }

    pid_t pid() const { return pid_; }
    bool running();
    // The wait status once the process has ended within `timeout`.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL if that is not enough, to a process still running.
    void end();

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Whether `name` is an executable in one of the folders of PATH.
bool program_on_path(std::string_view name);

// User plus system CPU time of a running process so far, in seconds (0 if it has gone).
double cpu_seconds(pid_t pid);

}  // namespace pc::test
