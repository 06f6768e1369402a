// What busy work costs in the window front-end: the installer copying one file of 100 MB in a
// window on a private X server, from the key that starts the copy to the installer's end (the
// looks at the window and its events during the copy included). Several builds of the installer
// run in turn, side by side; prints the median of each. Needs Xvfb and xdotool.
//   window_copy_bench [--runs N] [--install PATH]...
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/poll.h"
#include "support/temp_dir.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A one-disk set of one file of `size` bytes.
void make_disk(const fs::path& root, size_t size) {
    fs::create_directories(root);
    std::ofstream(root / "DISK.DSK", std::ios::binary) << "Bulk Game\r\n1\r\n1\r\n";
    std::mt19937_64 random(42);
    std::vector<uint64_t> words((size + 7) / 8);
    for (auto& w : words) w = random();
    std::ofstream(root / "F00000.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(size));
}

// One install in a window: seconds from the key that starts the copy to the end; negative if
// it did not end well.
double install_once(const pc::test::XDisplay& x, const std::string& install, const fs::path& disk,
                    const fs::path& target) {
    fs::remove_all(target);
    fs::create_directories(target);
    pc::test::Child program = x.spawn(
        {install, "--display", "window", "--mount", "A=" + disk.string(), "--mount",
         "C=" + target.string()},
        {.environment = {std::string(pc::test::kNoSound)}, .output = target.parent_path() / "log"});
    if (!x.await_window("install", program, std::chrono::seconds(10))) return -1;
    // The dialog's defaults, then Y: the copy begins.
    x.run(
        "xdotool search --name '^install' windowfocus --sync key --delay 30 Return Return Return");
    const auto start = Clock::now();
    x.run("xdotool key y");
    const auto status = program.wait_exit(std::chrono::minutes(2));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const bool copied =
        fs::exists(target / "VELK" / "F00000.DAT") &&
        fs::file_size(target / "VELK" / "F00000.DAT") == fs::file_size(disk / "F00000.DAT");
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0 || !copied) return -1;
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    std::vector<std::string> installs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--install") installs.push_back(argv[i + 1]);
    }
    if (installs.empty()) installs.push_back(INSTALL_PATH);
    if (!pc::test::program_on_path("Xvfb") || !pc::test::program_on_path("xdotool")) {
        std::puts("skipped: Xvfb and xdotool are needed");
        return 0;
    }
    const pc::test::TempDir temp("window_copy_bench");
    if (!temp.made()) return 1;
    const fs::path disk = temp.path() / "LARGE", target = temp.path() / "hd";
    make_disk(disk, 100'000'000);
    std::string error;
    const auto x = pc::test::XDisplay::start(error);
    if (!x) {
        std::printf("Xvfb did not start: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::vector<double>> seconds(installs.size());
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < installs.size(); ++i) {
            const double s = install_once(*x, installs[i], disk, target);
            if (s < 0) {
                std::printf("%s: the install did not end well\n", installs[i].c_str());
                ok = false;
                continue;
            }
            seconds[i].push_back(s);
        }
    }
    for (size_t i = 0; i < installs.size(); ++i) {
        std::printf("1 x 100 MB in a window, 'y' to the end, median of %zu: %.3f s  (%s)\n",
                    seconds[i].size(), median(seconds[i]), installs[i].c_str());
    }
    return ok ? 0 : 1;
}
