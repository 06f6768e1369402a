// What the terminal front-end costs: bytes sent to the terminal for a full repaint and for a
// one-cell change (the painter driven against a memory pipe standing in for the terminal), the
// time from starting pcdemo in a pseudo-terminal to its first frame, and the time from a paste
// to the screen that shows its last letter taken.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "terminal/screen_painter.h"
#include "terminal/terminfo.h"

namespace {

using namespace pc::host::term;

// A screen like pcdemo's: every glyph and every colour pair somewhere.
std::vector<uint8_t> busy_screen() {
    std::vector<uint8_t> cells(4000);
    for (size_t i = 0; i < 2000; ++i) {
        cells[i * 2] = static_cast<uint8_t>(i * 7);
        cells[i * 2 + 1] = static_cast<uint8_t>(i / 3);
    }
    return cells;
}

// ncurses writing into a pipe that is drained after every frame.
class PipeTerminal {
  public:
    PipeTerminal() {
        ::pipe(fds_);
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
        ::fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20);
        ::setenv("LINES", "27", 1);
        ::setenv("COLUMNS", "80", 1);
        out_ = ::fdopen(fds_[1], "w");
        in_ = std::fopen("/dev/null", "r");
        screen_ = newterm("xterm-256color", out_, in_);
        set_term(screen_);
        start_color();
        painter_.emplace(PainterSetup{COLORS, terminfo_string("Ss"), fds_[1]});
        drain();
    }
    ~PipeTerminal() {
        endwin();
        delscreen(screen_);
        std::fclose(out_);
        std::fclose(in_);
        ::close(fds_[0]);
    }
    size_t paint(const Frame& frame) {
        painter_->paint(frame);
        return drain();
    }
    void invalidate() {
        painter_->invalidate();
        clearok(curscr, TRUE);
    }

  private:
    size_t drain() {
        size_t total = 0;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
            if (n <= 0) return total;
            total += static_cast<size_t>(n);
        }
    }

    int fds_[2]{};
    FILE* out_ = nullptr;
    FILE* in_ = nullptr;
    SCREEN* screen_ = nullptr;
    std::optional<ScreenPainter> painter_;
};

Frame frame_of(const std::vector<uint8_t>& cells) {
    Frame frame;
    frame.cells = cells;
    frame.blink_mode = false;
    frame.cursor = CursorShape::underline;
    frame.status = std::string(80, '-');
    return frame;
}

void BM_FullRepaintBytes(benchmark::State& state) {
    PipeTerminal terminal;
    const auto cells = busy_screen();
    const Frame frame = frame_of(cells);
    size_t bytes = 0;
    for (auto _ : state) {
        terminal.invalidate();
        bytes = terminal.paint(frame);
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRepaintBytes);

void BM_OneCellChangeBytes(benchmark::State& state) {
    PipeTerminal terminal;
    auto cells = busy_screen();
    terminal.paint(frame_of(cells));
    size_t bytes = 0;
    uint8_t ch = 'A';
    for (auto _ : state) {
        cells[2 * (12 * 80 + 40)] = ch;
        ch = ch == 'A' ? 'B' : 'A';
        bytes = terminal.paint(frame_of(cells));
    }
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCellChangeBytes);

void BM_UnchangedFrameBytes(benchmark::State& state) {
    PipeTerminal terminal;
    const auto cells = busy_screen();
    terminal.paint(frame_of(cells));
    size_t bytes = 0;
    for (auto _ : state) bytes = terminal.paint(frame_of(cells));
    state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UnchangedFrameBytes);

// From start to the first frame of pcdemo (its title row) on the pseudo-terminal the terminal
// tests use.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pc::test::PtySession session(27, 80, std::chrono::seconds(20));
        session.start({PCDEMO_PATH, "--display", "terminal"}, "xterm-256color");
        session.read_until(
            [&] { return session.output().find("Press keys") != std::string::npos; });
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        state.counters["first_frame_bytes"] = static_cast<double>(session.output().size());
    }  // the session ends pcdemo
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// From writing a paste of N letters (N - 1 a's, then z) in one write to the screen that shows
// pcdemo has read the z: the letters wait in the machine while the BIOS's 15-key buffer drains,
// so this is the time a paste of that length takes to arrive whole.
void BM_PasteUntilShown(benchmark::State& state) {
    const auto letters = static_cast<size_t>(state.range(0));
    const std::string paste = std::string(letters - 1, 'a') + "z";
    const auto shows_z = [](pc::test::PtySession& session) {
        for (int row = 0; row < 27; ++row) {
            if (session.row_utf8(row).find("ascii 7Ah z") != std::string::npos) return true;
        }
        return false;
    };
    for (auto _ : state) {
        pc::test::PtySession session(27, 80, std::chrono::seconds(60));
        session.start({PCDEMO_PATH, "--display", "terminal"}, "xterm-256color");
        session.read_until(
            [&] { return session.output().find("Press keys") != std::string::npos; });
        session.read_until_quiet(300);
        const auto start = std::chrono::steady_clock::now();
        session.type(paste);
        if (!session.read_until([&] { return shows_z(session); })) {
            state.SkipWithError("the paste's last letter never showed");
            return;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }  // the session ends pcdemo
    state.counters["letters"] = static_cast<double>(letters);
}
BENCHMARK(BM_PasteUntilShown)
    ->Arg(40)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
