// The window front-end: the machine's screen in an SDL window on the real clock, host keys as
// scan codes, the speaker as sound. Graphics mode shows at 640x350 through the palette, text
// mode with the console font; both scaled evenly (area sampling) into a 4:3 area of the
// resizable window, whose title names the program and what its drives hold.
#include <SDL2/SDL.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/chord_filter.h"
#include "common/closing_lines.h"
#include "common/cp437.h"
#include "common/display_named.h"
#include "common/drive_names.h"
#include "common/escaped_text.h"
#include "common/letterbox.h"
#include "common/picture_scaler.h"
#include "common/real_clock.h"
#include "common/row_band.h"
#include "common/screen_image.h"
#include "common/shown_picture.h"
#include "dos/dos.h"
#include "files/console_font_file.h"
#include "hw/video_modes.h"
#include "window/open_window.h"
#include "window/sdl_keys.h"
#include "window/sdl_video.h"
#include "window/speaker_audio.h"
#include "window/surface_pixels.h"
#include "window/typed_keys.h"

namespace pc::host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInitialWidth = 960, kInitialHeight = 720;
constexpr auto kFrameInterval = std::chrono::milliseconds(16);  // about 60 pictures a second
// How long a notice stays in the window's title.
constexpr auto kNoticeTime = std::chrono::seconds(3);
// The beep for a character that is not typed: the PC's own short tone.
constexpr uint32_t kBeepHz = 800;
constexpr auto kBeepTime = std::chrono::milliseconds(150);

struct SdlDestroy {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

constexpr const char* kOtherDisplays = "; use --display terminal or headless";

std::string no_window_message() {
    return std::string("cannot open a window: ") + SDL_GetError() + kOtherDisplays;
}

// SDL falls back to drivers that draw nowhere when it finds no display; a window nobody can
// see is no window. They count only when asked for by name.
bool shows_nothing(std::string_view driver) {
    return !std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy");
}

class WindowFrontend final : public HostFrontend {
  public:
    WindowFrontend(std::unique_ptr<SdlVideo> video, ConsoleFont font, std::string title)
        : video_(std::move(video)), font_(std::move(font)), title_(std::move(title)) {}

    bool open(std::string& error) {
        // On X the window's pixels go to the server as they are, and only the rows that
        // changed; through a texture SDL would draw and present the whole window every frame.
        if (const char* driver = SDL_GetCurrentVideoDriver();
            driver && std::string_view(driver) == "x11") {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, kInitialWidth, kInitialHeight,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window_ || !SDL_GetWindowSurface(window_.get())) {
            error = no_window_message();
            return false;
        }
        audio_ = std::make_unique<SpeakerAudio>(title_);
        return true;
    }

    MachineTime now() const override { return clock_.now(); }

    void wait(Machine& m, MachineTime deadline, WaitKind) override {
        for (;;) {
            // A key goes to the program before anything is drawn: its echo is drawn at the
            // program's next wait, not a frame later.
            if (take_events(m)) return;
            present(m);
            const MachineTime t = now();
            if (t >= deadline) return;
            const auto until_deadline = to_ms(deadline - t) + 1;
            const auto until_frame = std::chrono::duration_cast<std::chrono::milliseconds>(
                last_present_ + kFrameInterval - Clock::now());
            // While the program waits its screen stays as it is: wake for a frame only when one
            // was held back by the frame rate, or when something on it blinks; else at the
            // deadline.
            constexpr int64_t kLongestSleepMs = 1000;
            int64_t ms =
                static_cast<int64_t>(std::min<uint64_t>(until_deadline, uint64_t{kLongestSleepMs}));
            if (frame_held_) ms = std::min(ms, until_frame.count());
            if (beep_until_) {
                ms = std::min<int64_t>(ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                               *beep_until_ - Clock::now())
                                                   .count() +
                                               1);
            }
            if (screen_blinks(m)) {
                ms = std::min(ms, static_cast<int64_t>(ms_to_blink_change(shown_ms()) + 1));
            }
            ms = std::max<int64_t>(1, ms);
            SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
        }
    }

    void poll(Machine& m) override {
        // Busy work looks at the host no more often than the frame rate, on a clock of its own:
        // a look that finds nothing to draw starts no frame-rate hold.
        const auto t = Clock::now();
        if (t < last_poll_ + kFrameInterval) return;
        last_poll_ = t;
        take_events(m);
        present(m);
    }

    void speaker_changed(Machine& m) override {
        if (audio_ && !beep_until_) audio_->set_tone(m.tone().value_or(0));
    }

    void finish(Machine& m, int exit_code) override {
        audio_.reset();
        canvas_.reset();
        window_.reset();
        // Started from a terminal, a program that ended leaves its closing lines ("Install OK
        // !!", "Can't create ...") there, as in the terminal front-end; one powered off leaves
        // nothing. Not from a terminal, what it printed went to standard output as it came.
        if (exit_code == kExitPowerOff || !isatty(STDOUT_FILENO) ||
            m.video().mode == kGraphicsMode) {
            return;
        }
        std::setlocale(LC_CTYPE, "");  // the terminal's character set
        const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
        const std::string text =
            closing_lines(m.text_cells(), terminal_width(), [utf8](uint8_t ch) {
                return utf8 || ch < 0x80 ? cp437_to_utf8(ch) : std::string("?");
            });
        [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, text.data(), text.size());
    }

    // The columns of the terminal on standard output, as it says; 80 when it does not.
    static size_t terminal_width() {
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
        return kTextColumns;
    }

  private:
    // Host events into the machine; true if a key reached the keyboard controller.
    bool take_events(Machine& m) {
        bool keys = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                    throw MachineStop{kExitPowerOff, "the window was closed"};
                case SDL_WINDOWEVENT:
                    dirty_ = true;
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    keys |= key_event(m, event.key);
                    break;
                case SDL_TEXTINPUT:
                    typed_keys_.text(m, event.text.text);
                    keys = true;
                    break;
                default:
                    break;
            }
        }
        typed_keys_.flush(m);
        return keys;
    }

    bool key_event(Machine& m, const SDL_KeyboardEvent& key) {
        const bool down = key.type == SDL_KEYDOWN;
        const auto pc = sdl_scan_key(key.keysym.scancode);
        const ChordAction action = pc ? chords_.key(*pc, down) : ChordAction::pass;
        if (action == ChordAction::power_off) throw MachineStop{kExitPowerOff, "powered off"};
        if (action == ChordAction::next_disk) next_disk(m);
        if (action != ChordAction::pass) return false;
        if (!pc && set1_codes(key.keysym.scancode, down).empty()) return false;
        if (down) {
            typed_keys_.key_down(m, key);
        } else {
            typed_keys_.key_up(m, key);
        }
        return true;
    }

    // A character that is not typed: the PC's short beep, and the reason in the title, once.
    void not_typed(const std::string& line) {
        if (audio_) audio_->set_tone(kBeepHz);
        beep_until_ = Clock::now() + kBeepTime;
        if (!said_.insert(line).second) return;
        notice_ = line;
        notice_until_ = Clock::now() + kNoticeTime;
    }

    // The beep over, the speaker plays what the program has it play.
    void end_beep(Machine& m) {
        if (!beep_until_ || Clock::now() < *beep_until_) return;
        beep_until_.reset();
        if (audio_) audio_->set_tone(m.tone().value_or(0));
    }

    // Inserts the next disk of the first drive with a set of several, and says which went in
    // (or that there is none) in the title for a moment.
    void next_disk(Machine& m) {
        notice_ = insert_next_disk(m);
        notice_until_ = Clock::now() + kNoticeTime;
    }

    // The window's title: the program, what each drive holds, and a passing notice.
    void update_title(Machine& m) {
        std::string title = title_;
        const std::string drives = drive_line(drive_names_.statuses(m), {});
        if (!drives.empty()) title += " - " + drives;
        if (chords_.prefix_pending()) {
            title += " - " + prefix_brief(has_disk_set(m));
        } else if (!notice_.empty() && Clock::now() < notice_until_) {
            title += " - " + escaped(notice_);
        }
        if (title == shown_title_) return;
        shown_title_ = title;
        SDL_SetWindowTitle(window_.get(), title.c_str());
    }

    void present(Machine& m) {
        end_beep(m);
        update_title(m);
        // The picture follows the screen at every look; only drawing it waits for the frame
        // rate, whose hold starts when a frame is drawn. Only what changed since the last frame
        // is drawn again.
        unpainted_ = unpainted_.joined(picture_.update(m, font_, blink_phase(m, shown_ms())));
        const auto t = Clock::now();
        frame_held_ = !dirty_ && !unpainted_.empty() && t < last_present_ + kFrameInterval;
        if (frame_held_ || (!dirty_ && unpainted_.empty())) return;
        last_present_ = t;
        const RowBand changed = std::exchange(unpainted_, RowBand{});
        SDL_Surface* const surface = SDL_GetWindowSurface(window_.get());
        SDL_Surface* const target = surface ? paint_target(*surface) : nullptr;
        // A new size brings a new surface with nothing on it; one that could not be had now
        // is drawn whole when it can.
        if (!target || surface->w != painted_w_ || surface->h != painted_h_) dirty_ = true;
        if (!target || (!dirty_ && changed.empty())) return;
        const ViewRect view = letterbox_4_3(surface->w, surface->h);
        if (dirty_) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            scaler_.paint(picture_.image(), RowBand{0, picture_.image().height},
                          surface_pixels(*target), view);
            if (target != surface) SDL_BlitSurface(target, nullptr, surface, nullptr);
            SDL_UpdateWindowSurface(window_.get());
            dirty_ = false;
            painted_w_ = surface->w;
            painted_h_ = surface->h;
            return;
        }
        const RowBand rows =
            scaler_.paint(picture_.image(), changed, surface_pixels(*target), view);
        if (rows.empty()) return;
        SDL_Rect band{view.x, view.y + static_cast<int>(rows.top), view.w,
                      static_cast<int>(rows.bottom - rows.top)};
        if (target != surface) {
            SDL_Rect to = band;
            SDL_BlitSurface(target, &band, surface, &to);
        }
        SDL_UpdateWindowSurfaceRects(window_.get(), &band, 1);
    }

    // Milliseconds since the window opened: the blink's clock.
    uint64_t shown_ms() const {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_.elapsed()).count());
    }

    // Where the picture is painted: the window's own pixels when they are four bytes each,
    // else a copy in that form that is blitted across.
    SDL_Surface* paint_target(SDL_Surface& window) {
        if (window.format->BytesPerPixel == 4) {
            canvas_.reset();
            return &window;
        }
        if (!canvas_ || canvas_->w != window.w || canvas_->h != window.h) {
            canvas_.reset(
                SDL_CreateRGBSurfaceWithFormat(0, window.w, window.h, 32, SDL_PIXELFORMAT_RGB888));
        }
        return canvas_.get();
    }

    std::unique_ptr<SdlVideo> video_;  // first in, last out
    ConsoleFont font_;
    std::string title_;
    std::unique_ptr<SDL_Window, SdlDestroy> window_;
    std::unique_ptr<SDL_Surface, SdlDestroy> canvas_;
    std::unique_ptr<SpeakerAudio> audio_;
    ShownPicture picture_;  // the picture in the window, unscaled
    PictureScaler scaler_;
    int painted_w_ = 0, painted_h_ = 0;  // the window surface's size when last drawn whole
    bool dirty_ = true;
    bool frame_held_ = false;  // the last present put a changed frame off for the frame rate
    RowBand unpainted_;        // the picture's rows that changed since the last frame
    ChordFilter chords_;
    TypedKeys typed_keys_{[this](const std::string& line) { not_typed(line); }};
    std::set<std::string> said_;  // the lines about characters not typed, each said once
    std::optional<Clock::time_point> beep_until_;
    DriveNames drive_names_;  // the host folder behind each drive, for the title
    std::string shown_title_;
    std::string notice_;
    Clock::time_point notice_until_{};
    RealClock clock_;
    Clock::time_point last_present_{};  // the last frame drawn
    Clock::time_point last_poll_{};     // busy work's last look
};

}  // namespace

std::unique_ptr<HostFrontend> make_window_frontend(Machine&, const std::string& title,
                                                   std::string& error) {
    auto font = load_console_font();
    if (auto* font_error = std::get_if<std::string>(&font)) {
        error = *font_error;
        return nullptr;
    }
    if (!display_named() && !std::getenv("SDL_VIDEODRIVER")) {
        error =
            std::string("cannot open a window: no display (DISPLAY is not set)") + kOtherDisplays;
        return nullptr;
    }
    // With no Wayland display named there is none to find: SDL would look for one all the same
    // when X fails, and libwayland would complain of XDG_RUNTIME_DIR on the way.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    auto video = std::make_unique<SdlVideo>();
    if (!video->up()) {
        error = no_window_message();
        return nullptr;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); !driver || shows_nothing(driver)) {
        error = std::string("cannot open a window: no display that can show one") + kOtherDisplays;
        return nullptr;
    }
    auto frontend = std::make_unique<WindowFrontend>(std::move(video),
                                                     std::get<ConsoleFont>(std::move(font)), title);
    if (!frontend->open(error)) return nullptr;
    return frontend;
}

}  // namespace pc::host
