/*
 * Starts a child process with its own environment, output file, folder and passed descriptor, then
 * tracks it by pid until it is reaped. Everything that asks about the child goes through
 * running(), which collects the wait status once and keeps it; wait_exit() polls it and end()
 * escalates signals around it. Two free helpers search PATH for a program and read a process's CPU
 * time from /proc.
 */
#include "support/child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "support/poll.h"

extern char** environ;

namespace pc::test {

namespace {

constexpr auto kEndTimeout = std::chrono::seconds(5);

// A setting without '=' counts as a name in full, since substr accepts npos as its length.
std::string_view variable_name(std::string_view setting) {
    return setting.substr(0, setting.find('='));
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const ChildSetup& setup) {
    if (argv.empty()) return;
    // The caller's settings go in first and inherited ones of the same name are dropped, so an
    // override never competes with a duplicate.
    std::vector<std::string> env(setup.environment);
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const bool replaced = std::any_of(
            setup.environment.begin(), setup.environment.end(),
            [&](const std::string& s) { return variable_name(s) == variable_name(entry); });
        if (!replaced) env.emplace_back(entry);
    }
    // The pointer arrays refer into env and arg_strings, so neither may grow or go away before the
    // spawn call.
    std::vector<std::string> arg_strings(argv);
    std::vector<char*> envp, args;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (auto& s : arg_strings) args.push_back(s.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output file first, so that a relative name is taken from this process's folder.
    if (!setup.output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // dup2 leaves the copy open across exec, whatever the original's close-on-exec flag.
    if (setup.pass_fd >= 0) posix_spawn_file_actions_adddup2(&actions, setup.pass_fd, 3);
    if (!setup.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.dir.c_str());
    // posix_spawnp returns an error number on failure; pid_ is then set to -1, which running() and
    // end() treat as no process.
    if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(std::exchange(other.status_, std::nullopt)) {}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        // The process held so far is ended first, which can block while it shuts down; otherwise
        // its pid would be lost.
        end();
        pid_ = std::exchange(other.pid_, -1);
        status_ = std::exchange(other.status_, std::nullopt);
    }
    return *this;
}

bool Child::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. The stored value is the raw wait
    // status: exit code 1 reads as 256 until decoded with WEXITSTATUS.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
}

std::optional<int> Child::wait_exit(std::chrono::milliseconds timeout) {
    poll_until([this] { return !running(); }, timeout);
    // Empty if the time ran out first.
    return status_;
}

void Child::end() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    if (!wait_exit(kEndTimeout)) {
        ::kill(pid_, SIGKILL);
        wait_exit(kEndTimeout);
    }
}

bool program_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const auto dir = rest.substr(0, colon);
        if (::access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) return true;
        // No colon means this was the last folder.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return 0;
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(stat.substr(name_end + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    // Counting starts at the state, the third field of stat, so utime (the 14th) is at index 11
    // and stime at 12.
    if (fields.size() < 13) return 0;
    const double ticks = std::stod(fields[11]) + std::stod(fields[12]);  // utime, stime
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace pc::test
