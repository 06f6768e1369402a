// setup in a terminal without a display: the real program in a pseudo-terminal, its picture
// decoded from the bytes each protocol sends and compared with the headless picture of the same
// moment, a key typed once acting once, CONFIG.QMB as the headless run writes it, and the
// terminal put back afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "support/child.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "terminal/picture_files.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRows = 27, kColumns = 80;
// Cells of 10 x 20 pixels, as the kernel reports them to the program.
constexpr int kWidthPx = 800, kHeightPx = 540;
// setup sends nothing while it waits on an unchanged screen; this long without output means it
// sits polling its keys.
constexpr int kIdleMs = 400;

using Bytes = std::string;

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool channels_close(Pixel a, Pixel b) {
    return std::abs(int{a.r} - int{b.r}) <= 1 && std::abs(int{a.g} - int{b.g}) <= 1 &&
           std::abs(int{a.b} - int{b.b}) <= 1;
}

// Every 5th pixel of `shown` must have, within one source pixel of where it was scaled from,
// a pixel of `source` of the same colour (each channel within 1).
void expect_same_picture(const Capture& shown, const Capture& source) {
    int mismatches = 0;
    for (int y = 0; y < shown.height; y += 5) {
        for (int x = 0; x < shown.width; x += 5) {
            const int sx = (2 * x + 1) * source.width / (2 * shown.width);
            const int sy = (2 * y + 1) * source.height / (2 * shown.height);
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int px = std::clamp(sx + dx, 0, source.width - 1);
                    const int py = std::clamp(sy + dy, 0, source.height - 1);
                    found = channels_close(shown.at(x, y), source.at(px, py));
                }
            }
            if (!found && ++mismatches <= 5) {
                const Pixel p = shown.at(x, y);
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{p.r} << " " << int{p.g}
                              << " " << int{p.b};
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The picture keeps a 4:3 shape to within one cell, and fits above the last line.
void expect_monitor_shape(int width, int height) {
    constexpr int kCellWidth = kWidthPx / kColumns, kCellHeight = kHeightPx / kRows;
    EXPECT_LE(width, kWidthPx);
    EXPECT_LE(height, kHeightPx - kCellHeight);
    EXPECT_NEAR(width * 3, height * 4, 4 * kCellHeight + 3 * kCellWidth) << width << "x" << height;
    EXPECT_GT(height, kHeightPx / 2);
}

// How much of a cell a block element (U+2580-U+259F) or a space covers in its foreground colour.
std::optional<double> block_coverage(char32_t ch) {
    if (ch == U' ') return 0.0;
    if (ch == U'\u2580' || ch == U'\u2590') return 0.5;  // upper and right halves
    if (ch >= U'\u2581' && ch <= U'\u2588') return (ch - U'\u2580') / 8.0;  // lower eighths
    if (ch >= U'\u2589' && ch <= U'\u258F') return (U'\u2590' - ch) / 8.0;  // left eighths
    if (ch >= U'\u2591' && ch <= U'\u2593') return (ch - U'\u2590') / 4.0;  // shades
    if (ch == U'\u2594' || ch == U'\u2595') return 1 / 8.0;                 // upper, right eighth
    // Quadrants: which of the four each one fills.
    constexpr std::array<int, 10> kQuadrants = {1, 1, 1, 3, 2, 3, 3, 1, 2, 3};
    if (ch >= U'\u2596' && ch <= U'\u259F') return kQuadrants[ch - U'\u2596'] / 4.0;
    return std::nullopt;
}

class SetupInTerminal : public testing::Test {
  protected:
    void SetUp() override {
        setup_ = pc::test::built_program("setup").string();
        const fs::path disk = pc::test::sample_disk("DISK1");
        PC_NEEDS_BUILT(fs::exists(setup_) && fs::exists(disk / "SETUP.15"),
                       "needs setup and the sample disk set");
        ASSERT_TRUE(temp_.made());
        for (const char* run : {"headless", "terminal"}) {
            fs::create_directory(dir_ / run);
            fs::copy_file(disk / "SETUP.15", dir_ / run / "SETUP.15");
            fs::copy_file(disk / "CONFIG.QMB", dir_ / run / "CONFIG.QMB");
        }
        // The reference: the first screen, then Right on the first row and Enter.
        std::ofstream(dir_ / "keys.txt")
            << "wait 300ms\nsnap first.png\nhold Right 100ms\nwait 300ms\nhold Enter 100ms\n";
        // (A snap's file is put in the current folder.)
        const std::string command = "cd " + (dir_ / "headless").string() + " && " + setup_ +
                                    " --keys ../keys.txt --mount C=. >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string error;
        auto first = read_png(dir_ / "headless" / "first.png", error);
        ASSERT_TRUE(first.has_value()) << error;
        headless_ = *first;
        headless_config_ = read_bytes(dir_ / "headless" / "CONFIG.QMB");
    }
    void TearDown() override {
        if (std::getenv("DUMPOUT"))
            std::ofstream(std::getenv("DUMPOUT"), std::ios::binary) << session.output();
    }

    void start(const std::string& protocol) { start_in(session, protocol); }
    void start_in(PtySession& terminal, const std::string& protocol) {
        const fs::path dir = dir_ / "terminal";
        const std::string program = setup_;
        terminal.start(
            [dir, program, protocol]() {
                if (::chdir(dir.c_str()) != 0) return 126;
                ::unsetenv("DISPLAY");
                ::unsetenv("WAYLAND_DISPLAY");
                ::setenv("COLORTERM", "truecolor", 1);
                const char* argv[] = {program.c_str(), "--terminal-graphics", protocol.c_str(),
                                      nullptr};
                ::execv(argv[0], const_cast<char**>(argv));
                return 127;
            },
            "xterm-256color");
    }

    // Right once on the first row (typed while setup waits for a key), then Enter; setup ends
    // with CONFIG.QMB as the headless run wrote it, the terminal as it was.
    void toggle_and_confirm(std::string_view right, std::string_view enter) {
        ASSERT_TRUE(session.read_until_quiet(kIdleMs));
        const size_t before = session.output().size();
        session.type(right);
        ASSERT_TRUE(session.read_until([&] { return session.output().size() > before; }));
        ASSERT_TRUE(session.read_until_quiet(kIdleMs));
        session.type(enter);
        const int status = session.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_bytes(dir_ / "terminal" / "CONFIG.QMB"), headless_config_);
        expect_terminal_restored();
    }

    void expect_terminal_restored() {
        EXPECT_TRUE(session.cursor_visible());
        for (int row = 0; row < kRows; ++row) {
            EXPECT_EQ(session.row_utf8(row), std::string(kColumns, ' ')) << "row " << row;
        }
        // Every push of the kitty keyboard mode is popped again.
        const std::string& out = session.output();
        const size_t push = out.rfind("\x1b[>");
        if (push != std::string::npos) {
            EXPECT_NE(out.find("\x1b[<u", push), std::string::npos);
        }
    }

    std::string setup_;
    pc::test::TempDir temp_{"setup_terminal"};
    fs::path dir_ = temp_.path();
    Capture headless_;
    Bytes headless_config_;
    PtySession session{kRows, kColumns, kWidthPx, kHeightPx};
};

TEST_F(SetupInTerminal, SixelPictureDecodesToTheHeadlessPicture) {
    PC_NEEDS_TOOL(pc::test::program_on_path("sixel2png"), "no sixel2png");
    start("sixel");
    ASSERT_TRUE(session.read_until([&] { return !sixel_images(session.output()).empty(); }));
    const std::string sixel = sixel_images(session.output()).front();
    std::ofstream(dir_ / "first.six", std::ios::binary) << sixel;
    const std::string decode = "sixel2png -i " + (dir_ / "first.six").string() + " -o " +
                               (dir_ / "first_sixel.png").string();
    ASSERT_EQ(std::system(decode.c_str()), 0);
    std::string error;
    const auto shown = read_png(dir_ / "first_sixel.png", error);
    ASSERT_TRUE(shown.has_value()) << error;
    expect_monitor_shape(shown->width, shown->height);
    expect_same_picture(*shown, headless_);
    toggle_and_confirm("\x1b[C", "\r");
}

TEST_F(SetupInTerminal, KittyPayloadIsTheHeadlessPictureAndKeysAreRealEvents) {
    // A terminal that has the kitty keyboard protocol says so when asked.
    session.answer("\x1b[?u", "\x1b[?0u");
    start("kitty");
    std::optional<Capture> shown;
    ASSERT_TRUE(session.read_until([&] {
        size_t end = 0;
        shown = kitty_image(session.output(), 0, end);
        return shown.has_value();
    }));
    expect_monitor_shape(shown->width, shown->height);
    expect_same_picture(*shown, headless_);
    ASSERT_TRUE(session.read_until([&] {
        return session.output().find("\x1b[>11u") != std::string::npos;
    })) << "the kitty keyboard mode was not asked for";
    // Press and release arrive together, as over a slow connection: still one action.
    toggle_and_confirm("\x1b[1;1:1C\x1b[1;1:3C", "\x1b[13u");
    // Every image was deleted when setup went back to text mode.
    const std::string& out = session.output();
    EXPECT_NE(out.find("\x1b_Ga=d,d=A", out.rfind("\x1b_Ga=T")), std::string::npos);
}

TEST_F(SetupInTerminal, SymbolsShowThePictureColoursInBlockGlyphs) {
    start("symbols");
    // The picture begins by erasing the text screen; it is whole once setup sends no more.
    ASSERT_TRUE(
        session.read_until([&] { return session.output().find("\x1b[2J") != std::string::npos; }));
    ASSERT_TRUE(session.read_until_quiet(kIdleMs));
    // The cells that the picture covers: those written since the screen was erased.
    int top = kRows, bottom = -1, left = kColumns, right = -1;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const PtyCell cell = session.cell(r, c);
            if (cell.ch == 0) continue;
            top = std::min(top, r);
            bottom = std::max(bottom, r);
            left = std::min(left, c);
            right = std::max(right, c);
        }
    }
    ASSERT_GE(bottom, top);
    const int rows = bottom - top + 1, columns = right - left + 1;
    // Cells twice as high as wide: 4:3 is about 8 columns to 3 rows.
    EXPECT_NEAR(columns * 3, rows * 8, 8 + 3) << columns << "x" << rows;

    // Each cell, seen from afar, has the mean colour of the part of the picture under it; and
    // each colour of the picture (the title's, the selected row's, the others) is shown in its
    // hue by the cell that holds most of it.
    using Colour = std::array<double, 3>;
    std::map<std::array<uint8_t, 3>, std::pair<int, Colour>> best;  // most pixels, and shown
    double worst = 0;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            PtyCell cell = session.cell(r, c);
            if (cell.reverse) std::swap(cell.fore, cell.back);
            const char32_t ch = cell.ch == 0 ? U' ' : cell.ch;
            const auto cover = block_coverage(ch);
            ASSERT_TRUE(cover.has_value())
                << "cell " << r << "," << c << " shows U+" << std::hex << int(ch);
            ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fore) && VTERM_COLOR_IS_RGB(&cell.back));
            const Colour fore{double(cell.fore.rgb.red), double(cell.fore.rgb.green),
                              double(cell.fore.rgb.blue)};
            const Colour back{double(cell.back.rgb.red), double(cell.back.rgb.green),
                              double(cell.back.rgb.blue)};
            const int x0 = (c - left) * headless_.width / columns;
            const int x1 = (c - left + 1) * headless_.width / columns;
            const int y0 = (r - top) * headless_.height / rows;
            const int y1 = (r - top + 1) * headless_.height / rows;
            Colour mean{};
            std::map<std::array<uint8_t, 3>, int> counts;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const Pixel p = headless_.at(x, y);
                    ++counts[{p.r, p.g, p.b}];
                    mean[0] += p.r;
                    mean[1] += p.g;
                    mean[2] += p.b;
                }
            }
            const double n = double((x1 - x0) * (y1 - y0));
            for (int k = 0; k < 3; ++k) {
                const size_t i = size_t(k);
                const double seen = fore[i] * *cover + back[i] * (1 - *cover);
                worst = std::max(worst, std::abs(seen - mean[i] / n));
            }
            for (const auto& [colour, count] : counts) {
                auto& b = best[colour];
                if (count <= b.first) continue;
                // Of the cell's two colours, the one nearer to this colour of the picture.
                auto distance = [&](const Colour& shown) {
                    double d = 0;
                    for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(shown[k] - colour[k]));
                    return d;
                };
                b = {count, distance(fore) < distance(back) ? fore : back};
            }
        }
    }
    EXPECT_LT(worst, 48) << "a cell's colour is far from the picture's under it";
    ASSERT_EQ(best.size(), 4u) << "the options screen has four colours";
    for (const auto& [colour, shown] : best) {
        // Strokes a pixel or two wide are thinner than any block, so a cell shows them in their
        // own hue, mixed with the black around them: the colour times a brightness.
        const double top_channel = std::max({colour[0], colour[1], colour[2]}) + 0.0;
        const double t =
            top_channel == 0
                ? 0
                : std::max({shown.second[0], shown.second[1], shown.second[2]}) / top_channel;
        if (top_channel != 0) {
            EXPECT_GT(t, 0.4);
        }
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(shown.second[k], t * colour[k], 8)
                << int{colour[0]} << " " << int{colour[1]} << " " << int{colour[2]};
        }
    }
    toggle_and_confirm("\x1b[C", "\r");
}

// Ended from outside while it shows a picture and has the kitty keyboard mode on: the terminal is
// put back all the same.
TEST_F(SetupInTerminal, TerminalIsRestoredWhenEndedBySignal) {
    session.answer("\x1b[?u", "\x1b[?0u");
    start("kitty");
    ASSERT_TRUE(session.read_until([&] {
        return session.output().find("\x1b[>11u") != std::string::npos &&
               session.output().find("\x1b_Ga=T") != std::string::npos;
    }));
    // A hang-up ends the process on its signal, with the terminal put back by the handler.
    ASSERT_EQ(::kill(session.pid(), SIGHUP), 0);
    const int status = session.wait_exit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
    expect_terminal_restored();
    const std::string& out = session.output();
    EXPECT_NE(out.find("\x1b_Ga=d,d=A", out.rfind("\x1b_Ga=T")), std::string::npos);
}

// Smaller than the 80 x 25 that text needs: the picture is scaled to it, and setup runs on.
TEST_F(SetupInTerminal, SmallTerminalShowsThePictureAndTakesKeys) {
    PtySession small(20, 60);
    start_in(small, "symbols");
    ASSERT_TRUE(
        small.read_until([&] { return small.output().find("\x1b[2J") != std::string::npos; }));
    ASSERT_TRUE(small.read_until_quiet(kIdleMs));
    bool blocks = false;
    for (int row = 0; row < 20; ++row) {
        for (const char32_t ch : small.row_text(row)) blocks |= ch >= U'\u2580' && ch <= U'\u259F';
    }
    EXPECT_TRUE(blocks) << "no picture";
    small.type("\r");
    const int status = small.wait_exit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace pc::test
