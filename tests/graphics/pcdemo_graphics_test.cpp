// pcdemo's graphics screen run as the built program: headless with a key script, its planes
// and state read back from the dumps; then once in a real window on a private X server, with
// keys from X, its picture compared with the headless pictures of the same screens.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "../tools/pcdemo/graphics_screen.h"
#include "support/poll.h"
#include "support/x_display.h"
#include "window/letterbox.h"
#include "window/picture_scaler.h"

namespace pc::test {
namespace {

namespace fs = std::filesystem;
using Layout = demo::GraphicsLayout;
using namespace std::chrono_literals;

constexpr int kUpCode = 0x48, kGCode = 0x22, kEscCode = 0x01;
constexpr size_t kPlaneBytes = 28'000;
constexpr int kTextRowsCompared = 20;  // rows 21-25 hold the key log, which differs by run
constexpr int kTextCellHeight = 16;

fs::path build_dir() {
    const char* build = std::getenv("PC_BUILD_DIR");
    return build ? fs::path(build) : fs::current_path();
}

std::string pcdemo_path() {
    return (build_dir() / "bin" / "pcdemo").string();
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The colour number of pixel (x, y) from a .bin dump of the four planes.
int plane_pixel(const std::string& planes, int x, int y) {
    const size_t at = static_cast<size_t>(y * 80 + x / 8);
    int colour = 0;
    for (size_t p = 0; p < 4; ++p) {
        const auto byte = static_cast<uint8_t>(planes[p * kPlaneBytes + at]);
        colour |= ((byte >> (7 - x % 8)) & 1) << p;
    }
    return colour;
}

int cell_colour(const std::string& planes, int code) {
    return plane_pixel(planes, Layout::cell_centre_x(code), Layout::cell_centre_y(code));
}

std::optional<Capture> read_png(const fs::path& file) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGB;
    Capture image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width * image.height));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return image;
}

// One headless run of pcdemo through its graphics screen and back, shared by the tests.
class PcdemoGraphics : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!fs::exists(pcdemo_path())) return;
        std::string tmpl = (fs::temp_directory_path() / "gfx_pcdemo_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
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
        std::ofstream(dir_ / "keys.txt") << script;
        const std::string command = pcdemo_path() + " --keys " + (dir_ / "keys.txt").string() +
                                    " --dump-state " + (dir_ / "state.json").string() + " >" +
                                    (dir_ / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        if (!fs::exists(pcdemo_path())) GTEST_SKIP() << "no " << pcdemo_path();
        ASSERT_EQ(exit_code_, 0) << slurp(dir_ / "out.txt");
    }

    static inline fs::path dir_;
    static inline int exit_code_ = -1;
};

TEST_F(PcdemoGraphics, HeldKeysLightTheirCellsAndTheTimerCounts) {
    const std::string idle = slurp(dir_ / "idle.bin"), held = slurp(dir_ / "held.bin"),
                      released = slurp(dir_ / "released.bin");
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
    const std::string idle = slurp(dir_ / "idle.bin");
    ASSERT_EQ(idle.size(), 4 * kPlaneBytes);
    // The first letter, E, in 4x4 dots: its top row is whole, its middle row has two dots.
    const int x = Layout::kHintX, y = Layout::kHintY;
    EXPECT_EQ(plane_pixel(idle, x + 1, y + 1), Layout::kCounter);
    EXPECT_EQ(plane_pixel(idle, x + 9, y + 1), Layout::kCounter);
    EXPECT_EQ(plane_pixel(idle, x + 5, y + 9), Layout::kCounter);
    EXPECT_EQ(plane_pixel(idle, x + 9, y + 9), Layout::kBackground);
}

TEST_F(PcdemoGraphics, EscRestoresTheVectorsAndTextMode) {
    const std::string state = slurp(dir_ / "state.json");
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
    const std::string back = slurp(dir_ / "back.txt");
    EXPECT_NE(back.find("pcdemo: the text screen"), std::string::npos) << back;
    EXPECT_NE(back.find("G: graphics screen"), std::string::npos) << back;
}

// The share of the window's pixels showing rows [top, bottom) of the expected picture that
// are what the window's own scaler makes of that picture at the window's size.
double shown_share(const Capture& screen, const WindowGeometry& window, const Capture& expected,
                   int top, int bottom) {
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
        host::view_rows({static_cast<size_t>(top), static_cast<size_t>(bottom)}, picture.height,
                        static_cast<size_t>(view.h));
    scaler.paint(picture, {0, picture.height}, *scaled, view);
    size_t same = 0, total = 0;
    for (size_t vy = band.top; vy < band.bottom; ++vy) {
        const int y = view.y + static_cast<int>(vy);
        for (int x = view.x; x < view.x + view.w; ++x) {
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
        if (!program_on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    std::string error;
    const auto x = XDisplay::start(error);
    if (!x) GTEST_SKIP() << error;
    const auto text = read_png(dir_ / "text.png"), idle = read_png(dir_ / "idle.png"),
               held = read_png(dir_ / "held.png");
    ASSERT_TRUE(text && idle && held);

    // A freshly started X server may still turn the first client away: a pcdemo that ends
    // before its window appears is started again.
    Child program;
    std::optional<WindowGeometry> window;
    for (int attempt = 0; attempt < 3 && !window; ++attempt) {
        program.end();  // what the last try left running
        // SDL unloads the X libraries at quit; what they still hold then has no module left to
        // name, so no suppression can match it. The leak check of pcdemo's own code is the
        // headless run's; here it would only turn the exit code into the sanitizer's.
        program = x->spawn({pcdemo_path(), "--display", "window"},
                           {.environment = {std::string(kNoSound), "LSAN_OPTIONS=detect_leaks=0"}});
        ASSERT_GT(program.pid(), 0);
        poll_until(
            [&] {
                window = x->find_window("pcdemo");
                return window || !program.running();
            },
            kStepTimeout);
    }
    ASSERT_TRUE(window.has_value()) << "no pcdemo window appeared";
    double share = 0.0;
    // Waits until the window shows `expected` in rows [top, bottom).
    const auto shows = [&](const Capture& expected, int top, int bottom) {
        return poll_until(
            [&] {
                const auto screen = x->capture(error);
                share = screen ? shown_share(*screen, *window, expected, top, bottom) : 0.0;
                return share >= kSameShare;
            },
            kStepTimeout);
    };
    const int text_rows_bottom = kTextRowsCompared * kTextCellHeight;
    EXPECT_TRUE(shows(*text, 0, text->height)) << "text screen: " << share << " " << error;

    // Keys typed into the window reach pcdemo as scan codes from X.
    ASSERT_TRUE(x->run("xdotool search --name '^pcdemo( - |$)' windowfocus"));
    ASSERT_TRUE(x->run("xdotool key g"));
    EXPECT_TRUE(shows(*idle, Layout::kGridTop, idle->height)) << "graphics screen: " << share;
    ASSERT_TRUE(x->run("xdotool keydown Up"));
    EXPECT_TRUE(shows(*held, Layout::kGridTop, held->height)) << "Up held: " << share;
    ASSERT_TRUE(x->run("xdotool keyup Up"));
    EXPECT_TRUE(shows(*idle, Layout::kGridTop, idle->height)) << "Up released: " << share;
    ASSERT_TRUE(x->run("xdotool key Escape"));
    EXPECT_TRUE(shows(*text, 0, text_rows_bottom)) << "back to text: " << share;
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
        if (!program_on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    std::string error;
    const auto x = XDisplay::start(error);
    if (!x) GTEST_SKIP() << error;
    const fs::path log = dir_ / "quiet.log";
    Child program;
    std::optional<WindowGeometry> window;
    for (int attempt = 0; attempt < 3 && !window; ++attempt) {
        program.end();
        // Any sound device SDL may find is beside the point: its back-ends are left to look.
        program = x->spawn({pcdemo_path(), "--display", "window"},
                           {.environment = {"LSAN_OPTIONS=detect_leaks=0"}, .output = log});
        ASSERT_GT(program.pid(), 0);
        poll_until(
            [&] {
                window = x->find_window("pcdemo");
                return window || !program.running();
            },
            kStepTimeout);
    }
    ASSERT_TRUE(window.has_value()) << "no pcdemo window appeared: " << slurp(log);
    // The title names the program and the folder that is drive C.
    const std::string folder = fs::current_path().filename().string();
    EXPECT_TRUE(x->run("xdotool search --name '^pcdemo - C: " + folder + "$'")) << folder;
    ASSERT_TRUE(x->run("xdotool search --name '^pcdemo( - |$)' windowfocus"));
    ASSERT_TRUE(x->run("xdotool key Escape"));
    const auto status = program.wait_exit(kStepTimeout);
    ASSERT_TRUE(status.has_value()) << "pcdemo did not end after Esc";
    EXPECT_EQ(slurp(log), "pcdemo ended.\r\n");
}

}  // namespace
}  // namespace pc::test
