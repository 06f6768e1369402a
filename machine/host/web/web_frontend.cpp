#include "web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "common/letterbox.h"
#include "common/real_clock.h"
#include "common/screen_image.h"
#include "common/screen_lines.h"
#include "common/typed_text.h"
#include "dos/dos.h"
#include "hw/video_modes.h"
#include "web/web_keys.h"

namespace pc::host {

namespace {

constexpr double kFrameMs = 16;  // about 60 pictures a second
// The page's events as it queues them (page/page.html).
enum PageEvent {
    kNone = 0,
    kKeyDown = 1,
    kKeyUp = 2,
    kNextDisk = 3,
    kPowerOff = 4,
    kScreenResized = 5,
    kText = 6,  // characters typed with no key (the page's typeText)
};
// The longest sleep: the page wakes the machine for each of its events, so this only bounds
// what a lost wake-up could cost. A page left at a prompt wakes once a minute, which costs less
// than an empty page's own upkeep.
constexpr uint64_t kLongestSleepMs = 60'000;

}  // namespace

// The page's side, in the script of page/page.html: each resolves at once, but for the sleep.
// `text`: with a key going down, what the page's layout types with it (KeyboardEvent.key, empty
// with Ctrl or Alt held); with kText, the characters.
EM_JS(int, page_take_event, (char* code, char* text, int capacity),
      { return Module.diskset.takeEvent(code, text, capacity); });
EM_JS(void, page_say, (const char* text), { Module.diskset.message(UTF8ToString(text)); });
EM_JS(void, page_beep, (), { Module.diskset.beep(); });
EM_ASYNC_JS(void, page_sleep, (int ms), { await Module.diskset.sleep(ms); });
// The canvas's size in device pixels as width << 16 | height; 0 when the page shows the
// machine's pixels one to one, still, as the headless dumps do (a test compares them).
EM_JS(int, page_canvas_pixels, (), { return Module.diskset.canvasPixels(); });
// Rows [top, bottom) of a picture of four bytes a pixel (red first) onto the canvas.
EM_JS(void, page_show_picture, (const uint32_t* rgba, int width, int height, int top, int bottom),
      { Module.diskset.showPicture(rgba, width, height, top, bottom); });
EM_JS(void, page_waits_for_key, (), { Module.diskset.waitsForKey(); });
EM_JS(void, page_set_tone, (int hz), { Module.diskset.setTone(hz); });
EM_JS(void, page_show_drives, (const char* text),
      { Module.diskset.showDrives(UTF8ToString(text)); });
EM_JS(void, page_offer_next_disk, (int offered), { Module.diskset.offerNextDisk(!!offered); });
// The text screen as 25 lines (each ending in a line feed) and the cursor's row (-1: none); or,
// with `graphics`, no lines: the program shows a picture.
EM_JS(void, page_screen_text, (const char* lines, int cursor_row, int graphics),
      { Module.diskset.screenText(UTF8ToString(lines), cursor_row, !!graphics); });

WebFrontend::WebFrontend(ConsoleFont font)
    : font_(std::move(font)), start_ms_(emscripten_get_now()) {}

MachineTime WebFrontend::longest_unwatched_key_wait() const {
    return from_ms(kLongestSleepMs);
}

MachineTime WebFrontend::now() const {
    return machine_time_from_ms(emscripten_get_now() - start_ms_);
}

void WebFrontend::wait(Machine& m, MachineTime deadline, WaitKind kind) {
    for (bool told = false;; told = true) {
        const bool input = take_events(m);
        if (input) waits_for_key_ = false;
        // A key goes to the program before anything is drawn: its echo is drawn at the
        // program's next wait, not a frame later.
        if (input) return;
        present(m);
        const MachineTime t = now();
        if (t >= deadline) return;
        // The page counts the times the program came to wait for a key with none left to read:
        // what was typed so far has been taken.
        if (kind == WaitKind::key && !told) {
            page_waits_for_key();
            waits_for_key_ = true;
            show_drives(m);
        }
        // The screen stays as it is while the program waits: sleep until the deadline or the
        // page's next event, but for a frame held back by the frame rate or a blink to show.
        auto ms = std::min<uint64_t>(to_ms(deadline - t) + 1, kLongestSleepMs);
        if (frame_held_) {
            const double until_frame = last_present_ms_ + kFrameMs - emscripten_get_now();
            ms = std::min<uint64_t>(ms, static_cast<uint64_t>(std::max(until_frame, 1.0)));
        }
        if (!still_ && screen_blinks(m)) ms = std::min(ms, ms_to_blink_change(shown_ms()) + 1);
        page_sleep(static_cast<int>(ms));
    }
}

void WebFrontend::poll(Machine& m) {
    // Busy work looks at the page no more often than the frame rate, on a clock of its own: a
    // look that finds nothing to draw starts no frame-rate hold.
    const double t = emscripten_get_now();
    if (t < last_poll_ms_ + kFrameMs) return;
    last_poll_ms_ = t;
    take_events(m);
    present(m);
    // Long work without waits still lets the page draw and take events.
    page_sleep(0);
}

void WebFrontend::speaker_changed(Machine& m) {
    page_set_tone(static_cast<int>(m.tone().value_or(0)));
}

void WebFrontend::finish(Machine& m, int) {
    page_set_tone(0);
    waits_for_key_ = false;
    last_present_ms_ = -1e9;
    present(m);  // the last screen stays on the page
}

bool WebFrontend::take_events(Machine& m) {
    bool keys = false;
    std::array<char, 32> code{};
    std::array<char, 2 * 32> text{};  // the page fills at most twice the code's capacity
    for (;;) {
        const int event = page_take_event(code.data(), text.data(), static_cast<int>(code.size()));
        switch (event) {
            case kNone:
                return keys;
            case kKeyDown:
            case kKeyUp: {
                // The host chords that the browser lets through (it keeps Ctrl+F4).
                const bool down = event == kKeyDown;
                const auto key = scan_key_of(code.data());
                const ChordAction action = key ? chords_.key(*key, down) : ChordAction::swallow;
                if (action == ChordAction::pass) {
                    if (down) {
                        m.keyboard_controller().enqueue_typed(make_codes(*key),
                                                              typed_with(*key, text.data()));
                    } else {
                        m.keyboard_controller().enqueue(break_codes(*key));
                    }
                    keys = true;
                }
                if (action == ChordAction::next_disk) next_disk(m);
                if (action == ChordAction::power_off) power_off();
                break;
            }
            case kText:
                for (const TypedCharacter& c : typed_characters(text.data())) {
                    if (c.cp437) {
                        m.keyboard_controller().enqueue_character(*c.cp437);
                    } else {
                        not_typed(c.unicode);
                    }
                }
                keys = true;
                break;
            case kNextDisk:
                next_disk(m);
                break;
            case kPowerOff:
                power_off();
            case kScreenResized:
                repaint_ = true;
                break;
            default:
                break;
        }
    }
}

TypedChar WebFrontend::typed_with(ScanKey key, std::string_view text) {
    if (!layout_decides(key) || text.empty()) return TypedChar{};
    if (text == "Dead") return TypedChar::none();  // the next key types its letter
    const auto characters = typed_characters(text);
    if (characters.size() != 1) return TypedChar{};  // a key's name: Enter, Tab, ...
    if (characters.front().cp437) return TypedChar::of(*characters.front().cp437);
    not_typed(characters.front().unicode);
    return TypedChar::none();
}

void WebFrontend::not_typed(char32_t unicode) {
    page_beep();
    const std::string line = not_typed_line(unicode);
    if (said_.insert(line).second) page_say(line.c_str());
}

void WebFrontend::power_off() {
    throw MachineStop{kExitPowerOff, "the machine was powered off"};
}

void WebFrontend::next_disk(Machine& m) {
    // Said beside the drives until the next disk goes in (a disk that cannot be read, a set
    // that begins again).
    notice_ = insert_next_disk(m);
}

uint64_t WebFrontend::shown_ms() const {
    return static_cast<uint64_t>(emscripten_get_now() - start_ms_);
}

void WebFrontend::present(Machine& m) {
    show_drives(m);
    show_text(m);
    const auto size = static_cast<uint32_t>(page_canvas_pixels());
    // One to one, the picture is as still as the headless dumps': blinking shows "on".
    still_ = size == 0;
    // The picture follows the screen at every look; only drawing it waits for the frame rate,
    // whose hold starts when a frame is drawn.
    unpainted_ = unpainted_.joined(
        picture_.update(m, font_, still_ ? BlinkPhase{} : blink_phase(m, shown_ms())));
    const Image& image = picture_.image();
    const size_t width = still_ ? image.width : size >> 16;
    const size_t height = still_ ? image.height : size & 0xFFFF;
    if (width != canvas_width_ || height != canvas_height_) {
        canvas_width_ = width;
        canvas_height_ = height;
        // Black where the 4:3 picture leaves bars, opaque.
        canvas_.assign(width * height, 0xFF000000);
        repaint_ = true;
    }
    const double t = emscripten_get_now();
    frame_held_ = !repaint_ && !unpainted_.empty() && t < last_present_ms_ + kFrameMs;
    if (frame_held_ || (!repaint_ && unpainted_.empty())) return;
    last_present_ms_ = t;
    const RowBand changed = std::exchange(unpainted_, RowBand{});
    // The picture scaled by area, as the window shows it, into the canvas's own pixels: the
    // browser shows them as they are, with nothing left to its own smoothing.
    const ViewRect view = still_ ? ViewRect{0, 0, static_cast<int>(width), static_cast<int>(height)}
                                 : letterbox_4_3(static_cast<int>(width), static_cast<int>(height));
    const PixelTarget target{canvas_.data(), width, 0, 8, 16, 0xFF000000};
    const RowBand rows =
        scaler_.paint(image, repaint_ ? RowBand{0, image.height} : changed, target, view);
    if (rows.empty()) return;
    if (repaint_) {
        page_show_picture(canvas_.data(), static_cast<int>(width), static_cast<int>(height), 0,
                          static_cast<int>(height));
    } else {
        page_show_picture(canvas_.data(), static_cast<int>(width), static_cast<int>(height),
                          view.y + static_cast<int>(rows.top),
                          view.y + static_cast<int>(rows.bottom));
    }
    repaint_ = false;
}

void WebFrontend::show_drives(Machine& m) {
    auto& dos = m.dos();
    // Only the drives a disk goes into: the page's own files are no news to its reader.
    std::string text = drive_line(drive_names_.statuses(m), {.removable_only = true});
    if (!notice_.empty()) text += " - " + notice_;
    bool later_disk = false;
    for (const char drive : dos.mounted_drives()) {
        if (dos.is_removable(drive) && dos.disk_index(drive) + 1 < dos.disk_count(drive)) {
            later_disk = true;
        }
    }
    if (const bool offered = waits_for_key_ && later_disk; offered != next_disk_offered_) {
        next_disk_offered_ = offered;
        page_offer_next_disk(offered ? 1 : 0);
    }
    if (text == shown_drives_) return;
    shown_drives_ = text;
    page_show_drives(text.c_str());
}

void WebFrontend::show_text(Machine& m) {
    const VideoState& v = m.video();
    if (v.mode == kGraphicsMode) {
        if (read_graphics_) return;
        read_graphics_ = true;
        read_cells_.clear();
        page_screen_text("", -1, 1);
        return;
    }
    // Comparing the cells costs far less than making the lines, and most presents change none.
    const auto cells = std::as_const(m).text_cells();
    const int row = cursor_row(v).value_or(-1);
    if (!read_graphics_ && row == read_cursor_row_ &&
        std::equal(cells.begin(), cells.end(), read_cells_.begin(), read_cells_.end())) {
        return;
    }
    read_graphics_ = false;
    read_cursor_row_ = row;
    read_cells_.assign(cells.begin(), cells.end());
    std::string text;
    for (const std::string& line : screen_reader_lines(cells)) text += line + "\n";
    page_screen_text(text.c_str(), row, 0);
}

}  // namespace pc::host
