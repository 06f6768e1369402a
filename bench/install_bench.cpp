// What an install of a large disk set costs: a two-disk set of about 10,000 files (most of 1 to
// 16 KB, a few of several MB) is made in a temporary directory and installed by bin/install,
// headless from a key script and in the terminal front-end in a pseudo-terminal, against
// `cp -r` of the same disks. Reports the time ratios, the bytes sent to the terminal and the
// peak memory of the installer's process. Then two sets that are all bulk, one file of 100 MB
// and 1,000 files of 100 KB, installed headless against `cp -r`: the CPU time of each (goal: at
// most twice cp's). Not run by CI; run by hand in a release build:
//   install_bench [--files N] [--runs N] [--keep DIR] [--install PATH] [--sets all|mixed|bulk]
// (--install: another build of the installer, to compare with.)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Directories per disk stay well below the installer's table of 198.
constexpr int kTopDirectories = 12;
constexpr int kSubdirectories = 6;

struct Measure {
    double seconds = 0;
    double cpu_seconds = 0;  // user and system time of the process: steadier on a busy machine
    long max_rss_kb = 0;
    int status = -1;
    size_t terminal_bytes = 0;
};

void write_file(const fs::path& p, size_t size, std::mt19937_64& random) {
    std::vector<uint64_t> words((size + 7) / 8);
    for (auto& w : words) w = random();
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(size));
}

// Disk `number` of 2 with `files` files.
void make_disk(const fs::path& root, int number, int files, std::mt19937_64& random) {
    fs::create_directories(root);
    std::ofstream(root / "DISK.DSK", std::ios::binary) << "Bench Game\r\n" << number << "\r\n2\r\n";
    std::vector<fs::path> dirs;
    for (int t = 0; t < kTopDirectories; ++t) {
        char top[16];
        std::snprintf(top, sizeof top, "D%d%02d", number, t);
        dirs.push_back(root / top);
        for (int s = 0; s < kSubdirectories; ++s) {
            char sub[16];
            std::snprintf(sub, sizeof sub, "S%02d", s);
            dirs.push_back(root / top / sub);
        }
    }
    for (const auto& d : dirs) fs::create_directories(d);
    std::uniform_int_distribution<size_t> small(1024, 16 * 1024);
    std::uniform_int_distribution<size_t> large(3 << 20, 8 << 20);
    for (int f = 0; f < files; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", f);
        // Every 1250th file is large: four of several MB on each disk of 5,000.
        const size_t size = f % 1250 == 7 ? large(random) : small(random);
        write_file(dirs[static_cast<size_t>(f) % dirs.size()] / name, size, random);
    }
}

// A one-disk set of `files` files of `size` bytes each, ten to a directory when there are more
// than ten.
void make_bulk_disk(const fs::path& root, int files, size_t size, std::mt19937_64& random) {
    fs::create_directories(root);
    std::ofstream(root / "DISK.DSK", std::ios::binary) << "Bulk Game\r\n1\r\n1\r\n";
    for (int f = 0; f < files; ++f) {
        char dir[16], name[16];
        std::snprintf(dir, sizeof dir, "D%03d", f / 10);
        std::snprintf(name, sizeof name, "F%05d.DAT", f);
        const fs::path where = files > 10 ? root / dir : root;
        fs::create_directories(where);
        write_file(where / name, size, random);
    }
}

// Runs argv with its output to /dev/null.
Measure run(const std::vector<std::string>& argv) {
    Measure m;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    rusage usage{};
    ::wait4(pid, &m.status, 0, &usage);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.max_rss_kb = usage.ru_maxrss;
    const auto seconds_of = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    m.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    return m;
}

// Runs argv in the pseudo-terminal session of the terminal tests, as the user at the terminal:
// the dialog's defaults and Y, then at the prompt the next disk with Ctrl+F4 and a key; then
// all output to the end.
Measure run_in_terminal(const std::vector<std::string>& argv) {
    Measure m;
    const auto start = Clock::now();
    pc::test::PtySession session(27, 80, std::chrono::minutes(10));
    session.start(argv, "xterm-256color");
    const auto arrived = [&](std::string_view text) {
        return session.read_until([&] { return session.output().find(text) != std::string::npos; });
    };
    // Keys typed before the front-end has set up the terminal would meet its line discipline.
    if (arrived("Install Program V1.0")) {
        session.type("\r\r\ry");
        if (arrived("Please insert DISK")) {
            session.type("\x1b[1;5S");
            session.type("\r");
        }
    }
    rusage usage{};
    m.status = session.wait_exit(&usage);
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.max_rss_kb = usage.ru_maxrss;
    m.terminal_bytes = session.output().size();
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

uint64_t tree_bytes(const fs::path& root) {
    uint64_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) total += e.file_size();
    }
    return total;
}

// The one-disk set at `disk` installed headless `runs` times against `cp -r`: the medians of
// the CPU times, and whether every install left the whole tree.
bool bulk_case(const char* name, const fs::path& disk, const fs::path& top,
               const std::string& install, int runs) {
    const fs::path keys = top / "bulk_keys.txt";
    std::ofstream(keys) << "press Enter\npress Enter\npress Enter\ntype \"y\"\n";
    const fs::path target = top / "hd";
    const uint64_t bytes = tree_bytes(disk);
    auto fresh_target = [&] {
        fs::remove_all(target);
        fs::create_directories(target);
        ::sync();
    };
    fresh_target();
    run({"/bin/cp", "-r", disk.string(), target.string()});  // the source into the page cache
    std::vector<double> copy_cpu, install_cpu, copy_s, install_s;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        fresh_target();
        fs::create_directories(target / "VELK");
        const Measure c = run({"/bin/cp", "-r", disk.string() + "/.", (target / "VELK").string()});
        copy_cpu.push_back(c.cpu_seconds);
        copy_s.push_back(c.seconds);
        fresh_target();
        const Measure h = run({install, "--keys", keys.string(), "--mount", "A=" + disk.string(),
                               "--mount", "C=" + target.string()});
        ok &= WIFEXITED(h.status) && WEXITSTATUS(h.status) == 0 &&
              tree_bytes(target / "VELK") == bytes;
        install_cpu.push_back(h.cpu_seconds);
        install_s.push_back(h.seconds);
    }
    fs::remove_all(target);
    std::printf(
        "%-18s CPU: cp -r %.3f s, install %.3f s, ratio %.2f (goal <= 2); "
        "wall: cp -r %.3f s, install %.3f s\n",
        name, median(copy_cpu), median(install_cpu), median(install_cpu) / median(copy_cpu),
        median(copy_s), median(install_s));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 10000;
    int runs = 3;
    std::string keep;
    std::string install = INSTALL_PATH;
    std::string sets = "all";  // or "mixed", or "bulk"
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--files") files = std::atoi(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--keep") keep = argv[i + 1];
        if (option == "--install") install = argv[i + 1];
        if (option == "--sets") sets = argv[i + 1];
    }
    fs::path top;
    if (keep.empty()) {
        std::string pattern = (fs::temp_directory_path() / "install_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return 1;
        top = pattern;
    } else {
        top = keep;
        fs::create_directories(top);
    }

    std::mt19937_64 random(42);
    bool ok = true;
    if (sets != "bulk") {
        const fs::path disk1 = top / "DISK1", disk2 = top / "DISK2";
        if (!fs::exists(disk2 / "DISK.DSK")) {
            make_disk(disk1, 1, files / 2, random);
            make_disk(disk2, 2, files - files / 2, random);
        }
        const uint64_t set_bytes = tree_bytes(disk1) + tree_bytes(disk2);
        std::printf("disk set: %d files, %.1f MB, in %s\n", files,
                    static_cast<double>(set_bytes) / 1e6, top.c_str());
        // Installed: both disks, the second disk's identity file in place of the first's.
        const uint64_t installed_bytes =
            tree_bytes(disk1) + tree_bytes(disk2) - fs::file_size(disk1 / "DISK.DSK");

        const fs::path keys = top / "keys.txt";
        std::ofstream(keys) << "press Enter\npress Enter\npress Enter\ntype \"y\"\nswap A\n"
                               "press Enter\n";
        const std::string mount_a = "A=" + disk1.string() + "," + disk2.string();
        const fs::path target = top / "hd";
        auto fresh_target = [&] {
            fs::remove_all(target);
            fs::create_directories(target);
            // The copy's own syscalls are measured, not the previous run's deletions.
            ::sync();
        };

        std::vector<double> copy_s, headless_s, terminal_s, copy_cpu, headless_cpu;
        long headless_rss = 0, terminal_rss = 0;
        size_t terminal_bytes = 0;
        // One unmeasured copy first, so that every run reads the disks from the page cache.
        fresh_target();
        run({"/bin/cp", "-r", disk1.string(), disk2.string(), target.string()});
        for (int r = 0; r < runs; ++r) {
            fresh_target();
            fs::create_directories(target / "VELK");
            const Measure c1 =
                run({"/bin/cp", "-r", disk1.string() + "/.", (target / "VELK").string()});
            const Measure c2 =
                run({"/bin/cp", "-r", disk2.string() + "/.", (target / "VELK").string()});
            copy_s.push_back(c1.seconds + c2.seconds);
            copy_cpu.push_back(c1.cpu_seconds + c2.cpu_seconds);

            fresh_target();
            const Measure h = run({install, "--keys", keys.string(), "--mount", mount_a, "--mount",
                                   "C=" + target.string()});
            ok &= WIFEXITED(h.status) && WEXITSTATUS(h.status) == 0 &&
                  tree_bytes(target / "VELK") == installed_bytes;
            headless_s.push_back(h.seconds);
            headless_cpu.push_back(h.cpu_seconds);
            headless_rss = std::max(headless_rss, h.max_rss_kb);

            fresh_target();
            const Measure t = run_in_terminal({install, "--display", "terminal", "--mount", mount_a,
                                               "--mount", "C=" + target.string()});
            ok &= WIFEXITED(t.status) && WEXITSTATUS(t.status) == 0 &&
                  tree_bytes(target / "VELK") == installed_bytes;
            terminal_s.push_back(t.seconds);
            terminal_rss = std::max(terminal_rss, t.max_rss_kb);
            terminal_bytes = std::max(terminal_bytes, t.terminal_bytes);
            std::printf("run %d: cp -r %.3f s, headless %.3f s, terminal %.3f s\n", r + 1,
                        copy_s.back(), headless_s.back(), terminal_s.back());
        }
        const double cp = median(copy_s), headless = median(headless_s), term = median(terminal_s);
        std::printf("\nmedians of %d runs: cp -r %.3f s, headless %.3f s, terminal %.3f s\n", runs,
                    cp, headless, term);
        std::printf("headless / cp -r      %.2f  (goal <= 1.3)\n", headless / cp);
        std::printf("CPU time, medians: cp -r %.3f s, headless %.3f s, ratio %.2f\n",
                    median(copy_cpu), median(headless_cpu),
                    median(headless_cpu) / median(copy_cpu));
        std::printf("terminal / headless   %.2f  (goal <= 1.3)\n", term / headless);
        // A shared machine slows some runs down as a whole; the fastest runs show the costs alone.
        const auto fastest = [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        };
        std::printf("fastest runs: headless / cp -r %.2f, terminal / headless %.2f\n",
                    fastest(headless_s) / fastest(copy_s),
                    fastest(terminal_s) / fastest(headless_s));
        std::printf("bytes to the terminal %zu  (goal < 2 MB)\n", terminal_bytes);
        std::printf("peak memory           headless %ld KB, terminal %ld KB  (goal < 16 MB)\n",
                    headless_rss, terminal_rss);
    }
    if (sets != "mixed") {
        std::printf("\n");
        // All bulk: one large file, and many middling ones.
        const fs::path large = top / "LARGE", middling = top / "MIDDLING";
        if (!fs::exists(large / "DISK.DSK")) make_bulk_disk(large, 1, 100'000'000, random);
        if (!fs::exists(middling / "DISK.DSK")) make_bulk_disk(middling, 1000, 100'000, random);
        ok &= bulk_case("1 x 100 MB", large, top, install, runs);
        ok &= bulk_case("1,000 x 100 KB", middling, top, install, runs);
    }
    if (keep.empty()) fs::remove_all(top);
    if (!ok) std::printf("AN INSTALL FAILED or left a different tree\n");
    return ok ? 0 : 1;
}
