// pcdemo's graphics screen run as the built program: headless with a key script, its planes
// and state read back from the dumps; then once in a real window on a private X server, with
// keys from X, its picture compared with the headless pictures of the same screens.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <string>

#include "common/letterbox.h"
#include "common/picture_scaler.h"
#include "pcdemo/graphics_screen.h"
#include "support/files.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/planes.h"
#include "support/png.h"
#include "support/poll.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "window/surface_pixels.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;
using Layout = demo::GraphicsLayout;
using namespace std::chrono_literals;

constexpr int kUpCode = 0x48, kGCode = 0x22, kEscCode = 0x01;
constexpr int kTextRowsCompared = 20;  // rows 21-25 hold the key log, which differs by run
constexpr int kTextCellHeight = 16;

std::string pcdemo_path() {
    return built_program("pcdemo").string();
}

int plane_pixel(const std::string& planes, int x, int y) {
    return dump_pixel(std::span<const char>(planes), x, y);
}

int cell_colour(const std::string& planes, int code) {
    return plane_pixel(planes, Layout::cell_centre_x(code), Layout::cell_centre_y(code));
}

std::optional<Capture> read_png(const fs::path& file) {
    std::string error;
    auto image = pc::test::read_png(file, error);
    if (!image) ADD_FAILURE() << file << ": " << error;
    return image;
}

// One headless run of pcdemo through its graphics screen and back, shared by the tests.
class PcdemoGraphics : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!fs::exists(pcdemo_path())) return;
        temp_.emplace("gfx_pcdemo");
        dir_ = temp_->path();
        const std::string script =
            "snap " + (dir_ / "text.png").string() +
            "\n"
            "type \"g\"\n"
            "wait 300ms\n"
            "snap " +
            (dir_ / "idle.bin").string() + "\nsnap " + (dir_ / "idle.png").string() +
            "\n"
            "down Up\n"
            "wait 300ms\n"
            "snap " +
            (dir_ / "held.bin").string() + "\nsnap " + (dir_ / "held.png").string() +
            "\n"
            "up Up\n"
            "hold a 300ms\n"
            "wait 200ms\n"
            "snap " +
            (dir_ / "released.bin").string() +
            "\n"
            "press Esc\n"
            "wait 100ms\n"
            "snap " +
            (dir_ / "back.txt").string() +
            "\n"
            "press Esc\n";
        write_file(dir_ / "keys.txt", script);
        const std::string command = pcdemo_path() + " --keys " + (dir_ / "keys.txt").string() +
                                    " --dump-state " + (dir_ / "state.json").string() + " >" +
                                    (dir_ / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void TearDownTestSuite() { temp_.reset(); }
    void SetUp() override {
        // The build makes pcdemo; a missing one is a broken build, not a reason to skip.
        ASSERT_TRUE(fs::exists(pcdemo_path())) << pcdemo_path();
        ASSERT_TRUE(temp_ && temp_->made());
        ASSERT_EQ(exit_code_, 0) << read_file(dir_ / "out.txt");
    }

    static inline std::optional<TempDir> temp_;
    static inline fs::path dir_;
    static inline int exit_code_ = -1;
};

TEST_F(PcdemoGraphics, HeldKeysLightTheirCellsAndTheTimerCounts) {
    const std::string idle = read_file(dir_ / "idle.bin"), held = read_file(dir_ / "held.bin"),
                      released = read_file(dir_ / "released.bin");
    ASSERT_EQ(idle.size(), 4 * kPlaneBytes);
    ASSERT_EQ(held.size(), 4 * kPlaneBytes);
    ASSERT_EQ(released.size(), 4 * kPlaneBytes);
    // Every cell is drawn, and only the key held down is lit: G was released before the
    // snapshot, Up (sent with its E0h prefix) lights the cell of its scan code.
    for (int code = 0; code < Layout::kGridColumns * Layout::kGridRows; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(cell_colour(idle, code), Layout::kKeyUp);
        EXPECT_EQ(cell_colour(held, code), code == kUpCode ? Layout::kKeyDown : Layout::kKeyUp);
        EXPECT_EQ(cell_colour(released, code), Layout::kKeyUp);
    }
    EXPECT_NE(cell_colour(held, kGCode), Layout::kKeyDown);
    // The gap around a cell keeps the background: the bit mask left the neighbouring pixels.
    const int up_left = kUpCode % Layout::kGridColumns * Layout::kCellWidth;
    const int up_top = Layout::kGridTop + kUpCode / Layout::kGridColumns * Layout::kCellHeight;
    EXPECT_EQ(plane_pixel(held, up_left + 1, Layout::cell_centre_y(kUpCode)), Layout::kBackground);
    EXPECT_EQ(plane_pixel(held, up_left + Layout::kCellInset, Layout::cell_centre_y(kUpCode)),
              Layout::kKeyDown);
    EXPECT_EQ(plane_pixel(held, up_left + Layout::kCellWidth - Layout::kCellInset,
                          Layout::cell_centre_y(kUpCode)),
              Layout::kBackground);
    EXPECT_EQ(plane_pixel(held, Layout::cell_centre_x(kUpCode), up_top + 1), Layout::kBackground);
    // The counter above the grid changed between two snapshots 300 ms apart.
    const size_t counter_bytes = static_cast<size_t>(Layout::kGridTop) * 80;
    bool counter_changed = false;
    for (size_t p = 0; p < 4; ++p) {
        counter_changed |=
            idle.compare(p * kPlaneBytes, counter_bytes, held, p * kPlaneBytes, counter_bytes) != 0;
    }
    EXPECT_TRUE(counter_changed);
    EXPECT_NE(cell_colour(released, kEscCode), Layout::kKeyDown);
}

TEST_F(PcdemoGraphics, TheCornerSaysThatEscGoesBack) {
    const std::string idle = read_file(dir_ / "idle.bin");
    ASSERT_EQ(idle.size(), 4 * kPlaneBytes);
    // The first letter, E, in 4x4 dots: its top row is whole, its middle row has two dots.
    const int x = Layout::kHintX, y = Layout::kHintY;
    EXPECT_EQ(plane_pixel(idle, x + 1, y + 1), Layout::kCounter);
    EXPECT_EQ(plane_pixel(idle, x + 9, y + 1), Layout::kCounter);
    EXPECT_EQ(plane_pixel(idle, x + 5, y + 9), Layout::kCounter);
    EXPECT_EQ(plane_pixel(idle, x + 9, y + 9), Layout::kBackground);
}

TEST_F(PcdemoGraphics, ALegendShowsTheCellColoursAndNothingTouchesTheRightEdge) {
    const std::string idle = read_file(dir_ / "idle.bin");
    ASSERT_EQ(idle.size(), 4 * kPlaneBytes);
    const int swatch_y = Layout::kLegendY + Layout::kSwatchHeight / 2;
    EXPECT_EQ(plane_pixel(idle, Layout::kUpSwatchX + Layout::kSwatchWidth / 2, swatch_y),
              Layout::kKeyUp);
    EXPECT_EQ(plane_pixel(idle, Layout::kDownSwatchX + Layout::kSwatchWidth / 2, swatch_y),
              Layout::kKeyDown);
    // Beside each swatch and on the line below them, the legend's words.
    const auto ink_in = [&](int left, int right, int top) {
        for (int y = top; y < top + Layout::kSwatchHeight; ++y) {
            for (int x = left; x < right; ++x) {
                if (plane_pixel(idle, x, y) == Layout::kCounter) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(
        ink_in(Layout::kUpSwatchX + Layout::kSwatchWidth, Layout::kDownSwatchX, Layout::kLegendY));
    EXPECT_TRUE(
        ink_in(Layout::kDownSwatchX + Layout::kSwatchWidth, Layout::kHintX, Layout::kLegendY));
    EXPECT_TRUE(
        ink_in(Layout::kUpSwatchX, Layout::kHintX, Layout::kLegendY + Layout::kLegendLineStep));
    // Above the cells the rightmost 8 columns stay blank, as the leftmost 8 do.
    int left_ink = 0, right_ink = 0;
    for (int y = 0; y < Layout::kGridTop; ++y) {
        for (int x = 0; x < 8; ++x) {
            left_ink += plane_pixel(idle, x, y) != Layout::kBackground;
            right_ink += plane_pixel(idle, 639 - x, y) != Layout::kBackground;
        }
    }
    EXPECT_EQ(left_ink, 0);
    EXPECT_EQ(right_ink, 0);
}

TEST_F(PcdemoGraphics, EscRestoresTheVectorsAndTextMode) {
    const std::string state = read_file(dir_ / "state.json");
    EXPECT_NE(state.find("\"video_mode\": \"03h\""), std::string::npos) << state;
    // Both vectors are back where they were when the program started.
    for (const char* vector : {"8", "9"}) {
        SCOPED_TRACE(vector);
        std::string pattern = "\"";
        pattern += vector;
        pattern += R"(": \{"start": ("[0-9A-F:]+"), "end": ("[0-9A-F:]+")\})";
        const std::regex entry(pattern);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(state, match, entry)) << state;
        EXPECT_EQ(match[1], match[2]);
    }
    // Back on the text screen, which says how to get to the graphics screen.
    const std::string back = read_file(dir_ / "back.txt");
    EXPECT_NE(back.find("pcdemo: the text screen"), std::string::npos) << back;
    EXPECT_NE(back.find("G: graphics screen"), std::string::npos) << back;
}

// A part of the screen's picture: columns [left, right), rows [top, bottom).
struct Area {
    int left, top, right, bottom;
};

// The share of the window's pixels showing `area` of the expected picture that are what the
// window's own scaler makes of that picture at the window's size.
double shown_share(const Capture& screen, const WindowGeometry& window, const Capture& expected,
                   Area area) {
    const host::ViewRect view = host::letterbox_4_3(window.width, window.height);
    host::Image picture{
        static_cast<size_t>(expected.width), static_cast<size_t>(expected.height), {}};
    for (const Pixel& p : expected.pixels) picture.pixels.push_back(Rgb{p.r, p.g, p.b});
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> scaled(
        SDL_CreateRGBSurfaceWithFormat(0, window.width, window.height, 32, SDL_PIXELFORMAT_RGB888),
        SDL_FreeSurface);
    if (!scaled) return 0.0;
    host::PictureScaler scaler;
    const host::RowBand band =
        host::view_rows({static_cast<size_t>(area.top), static_cast<size_t>(area.bottom)},
                        picture.height, static_cast<size_t>(view.h));
    scaler.paint(picture, {0, picture.height}, host::surface_pixels(*scaled), view);
    size_t same = 0, total = 0;
    const host::RowBand columns =
        host::view_rows({static_cast<size_t>(area.left), static_cast<size_t>(area.right)},
                        picture.width, static_cast<size_t>(view.w));
    for (size_t vy = band.top; vy < band.bottom; ++vy) {
        const int y = view.y + static_cast<int>(vy);
        for (int x = view.x + static_cast<int>(columns.top);
             x < view.x + static_cast<int>(columns.bottom); ++x) {
            uint32_t value = 0;
            std::memcpy(&value,
                        static_cast<const uint8_t*>(scaled->pixels) + y * scaled->pitch + x * 4, 4);
            Pixel want;
            SDL_GetRGB(value, scaled->format, &want.r, &want.g, &want.b);
            const int sx = window.x + x, sy = window.y + y;
            ++total;
            if (sx < screen.width && sy < screen.height && screen.at(sx, sy) == want) ++same;
        }
    }
    return total ? static_cast<double>(same) / static_cast<double>(total) : 0.0;
}

constexpr double kSameShare = 0.999;  // every pixel, but for a stray one of a frame in change
constexpr auto kStepTimeout = 10s;

TEST_F(PcdemoGraphics, WindowShowsTheSameScreensAndTakesKeysFromX) {
    for (const char* tool : {"xwd", "xwininfo", "xdotool"}) {
        PC_NEEDS_TOOL(program_on_path(tool), tool << " is not installed");
    }
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const auto text = read_png(dir_ / "text.png"), idle = read_png(dir_ / "idle.png"),
               held = read_png(dir_ / "held.png");
    ASSERT_TRUE(text && idle && held);

    // SDL unloads the X libraries at quit; what they still hold then has no module left to
    // name, so no suppression can match it. The leak check of pcdemo's own code is the
    // headless run's; here it would only turn the exit code into the sanitizer's.
    Child program =
        x->spawn({pcdemo_path(), "--display", "window"},
                 {.environment = {std::string(kNoSound), "LSAN_OPTIONS=detect_leaks=0"}});
    ASSERT_GT(program.pid(), 0);
    const auto window = x->await_window("pcdemo", program, kStepTimeout);
    ASSERT_TRUE(window.has_value()) << "no pcdemo window appeared";
    double share = 0.0;
    // Waits until the window shows `expected` in `area`.
    const auto shows = [&](const Capture& expected, Area area) {
        return poll_until(
            [&] {
                const auto screen = x->capture(error);
                share = screen ? shown_share(*screen, *window, expected, area) : 0.0;
                return share >= kSameShare;
            },
            kStepTimeout);
    };
    const int text_rows_bottom = kTextRowsCompared * kTextCellHeight;
    const Area whole_text{0, 0, text->width, text->height};
    const Area grid{0, Layout::kGridTop, idle->width, idle->height};
    // The Up key's cell is a small part of the grid: it is compared on its own, so that a window
    // that does not change when Up goes down or up cannot pass.
    const int up_left = kUpCode % Layout::kGridColumns * Layout::kCellWidth;
    const int up_top = Layout::kGridTop + kUpCode / Layout::kGridColumns * Layout::kCellHeight;
    const Area up_cell{up_left, up_top, up_left + Layout::kCellWidth, up_top + Layout::kCellHeight};
    EXPECT_TRUE(shows(*text, whole_text)) << "text screen: " << share << " " << error;

    // Keys typed into the window reach pcdemo as scan codes from X.
    ASSERT_TRUE(x->run("xdotool search --name '^pcdemo( - |$)' windowfocus"));
    ASSERT_TRUE(x->run("xdotool key g"));
    EXPECT_TRUE(shows(*idle, grid)) << "graphics screen: " << share;
    ASSERT_TRUE(x->run("xdotool keydown Up"));
    EXPECT_TRUE(shows(*held, up_cell)) << "Up cell held: " << share;
    EXPECT_TRUE(shows(*held, grid)) << "Up held: " << share;
    ASSERT_TRUE(x->run("xdotool keyup Up"));
    EXPECT_TRUE(shows(*idle, up_cell)) << "Up cell released: " << share;
    EXPECT_TRUE(shows(*idle, grid)) << "Up released: " << share;
    ASSERT_TRUE(x->run("xdotool key Escape"));
    EXPECT_TRUE(shows(*text, {0, 0, text->width, text_rows_bottom})) << "back to text: " << share;
    ASSERT_TRUE(x->run("xdotool key Escape"));

    const auto status = program.wait_exit(kStepTimeout);
    ASSERT_TRUE(status.has_value()) << "pcdemo did not end after Esc";
    ASSERT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// A window run on a host without sound says nothing on standard error: the sound device is
// not even asked for until a tone plays. Its title says what runs.
TEST_F(PcdemoGraphics, WindowRunWithoutSoundIsQuiet) {
    for (const char* tool : {"xwininfo", "xdotool"}) {
        PC_NEEDS_TOOL(program_on_path(tool), tool << " is not installed");
    }
    std::string error;
    const auto x = XDisplay::start(error);
    PC_NEEDS_TOOL(x.has_value(), error);
    const fs::path log = dir_ / "quiet.log";
    // The display takes clients once started (XDisplay::start waits for that): one start.
    // Any sound device SDL may find is beside the point: its back-ends are left to look.
    Child program = x->spawn({pcdemo_path(), "--display", "window"},
                             {.environment = {"LSAN_OPTIONS=detect_leaks=0"}, .output = log});
    ASSERT_GT(program.pid(), 0);
    const auto window = x->await_window("pcdemo", program, kStepTimeout);
    ASSERT_TRUE(window.has_value()) << "no pcdemo window appeared: " << read_file(log);
    // The title names the program and the folder that is drive C.
    const std::string folder = fs::current_path().filename().string();
    EXPECT_TRUE(x->run("xdotool search --name '^pcdemo - C: " + folder + "$'")) << folder;
    ASSERT_TRUE(x->run("xdotool search --name '^pcdemo( - |$)' windowfocus"));
    ASSERT_TRUE(x->run("xdotool key Escape"));
    const auto status = program.wait_exit(kStepTimeout);
    ASSERT_TRUE(status.has_value()) << "pcdemo did not end after Esc";
    EXPECT_EQ(read_file(log), "pcdemo ended.\r\n");
}

}  // namespace
}  // namespace pc::test
