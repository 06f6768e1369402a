// Start-up in a terminal: from starting pcdemo in a pseudo-terminal to its first screen, against
// a bare ncurses program (bare_screen) drawing the same screen, in turn, 20 times each; prints
// the medians and the median of the ratios. Other builds of pcdemo may be named to compare
// with: first_screen_bench [--runs N] [--pcdemo PATH]...
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds from the start of `argv` to the first output that holds the first screen's title.
double first_screen_ms(const std::vector<std::string>& argv) {
    const auto start = Clock::now();
    pc::test::PtySession session(25, 80, std::chrono::seconds(20));
    session.start(argv, "xterm-256color");
    if (!session.read_until(
            [&] { return session.output().find("Press keys") != std::string::npos; }))
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    int runs = 20;
    std::vector<std::string> programs;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--pcdemo") programs.push_back(argv[i + 1]);
    }
    if (programs.empty()) programs.push_back(PCDEMO_PATH);
    const pc::test::TempDir temp("first_screen_bench");
    if (!temp.made()) return 1;
    // The first screen, as the bare program is to draw it: pcdemo's own, dumped headless.
    const std::string text = (temp.path() / "screen.txt").string();
    const std::string cells = (temp.path() / "screen.bin").string();
    const std::string keys = (temp.path() / "none.keys").string();
    std::fclose(std::fopen(keys.c_str(), "w"));
    for (const auto& dump : {text, cells}) {
        pc::test::Child made({programs.front(), "--keys", keys, "--dump-screen", dump});
        made.wait_exit(std::chrono::seconds(10));
    }
    const std::vector<std::string> bare = {BARE_SCREEN_PATH, text, cells};
    std::vector<std::vector<double>> ms(programs.size()), ratios(programs.size());
    std::vector<double> bare_ms;
    for (int r = 0; r < runs; ++r) {
        const double b = first_screen_ms(bare);
        bare_ms.push_back(b);
        for (size_t p = 0; p < programs.size(); ++p) {
            const double t = first_screen_ms({programs[p], "--display", "terminal"});
            if (t < 0 || b < 0) {
                std::printf("%s: no first screen\n", programs[p].c_str());
                return 1;
            }
            ms[p].push_back(t);
            ratios[p].push_back(t / b);
        }
    }
    std::printf("bare ncurses program: median %.2f ms\n", median(bare_ms));
    for (size_t p = 0; p < programs.size(); ++p) {
        std::printf("%s: median %.2f ms, median ratio to the bare program %.2f (goal <= 1.2)\n",
                    programs[p].c_str(), median(ms[p]), median(ratios[p]));
    }
    return 0;
}
