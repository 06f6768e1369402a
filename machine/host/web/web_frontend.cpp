#include "web/web_frontend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "common/real_clock.h"
#include "common/screen_image.h"
#include "common/screen_source.h"
#include "dos/dos.h"
#include "web/web_keys.h"

namespace pc::host {

namespace {

constexpr double kFrameMs = 16;  // about 60 pictures a second
// The page's events as it queues them (page.js).
enum PageEvent { kNone = 0, kKeyDown = 1, kKeyUp = 2, kNextDisk = 3, kPowerOff = 4 };

}  // namespace

// The page's side, in page.js: each resolves at once, but for the sleep.
EM_JS(int, page_take_event, (char* code, int capacity),
      { return Module.diskset.takeEvent(code, capacity); });
EM_ASYNC_JS(void, page_sleep, (int ms), { await Module.diskset.sleep(ms); });
EM_JS(void, page_show_picture, (const uint8_t* rgb, int width, int height),
      { Module.diskset.showPicture(rgb, width, height); });
EM_JS(void, page_waits_for_key, (), { Module.diskset.waitsForKey(); });
EM_JS(void, page_set_tone, (int hz), { Module.diskset.setTone(hz); });
EM_JS(void, page_show_drives, (const char* text),
      { Module.diskset.showDrives(UTF8ToString(text)); });

WebFrontend::WebFrontend(ConsoleFont font)
    : font_(std::move(font)), start_ms_(emscripten_get_now()) {}

MachineTime WebFrontend::now() const {
    return machine_time_from_ms(emscripten_get_now() - start_ms_);
}

void WebFrontend::wait(Machine& m, MachineTime deadline, WaitKind kind) {
    for (bool told = false;; told = true) {
        const bool input = take_events(m);
        present(m);
        const MachineTime t = now();
        if (input || t >= deadline) return;
        // The page counts the times the program came to wait for a key with none left to read:
        // what was typed so far has been taken.
        if (kind == WaitKind::key && !told) page_waits_for_key();
        // The screen stays as it is while the program waits: sleep until the deadline or the
        // page's next event (at most a second, so that a lost wake-up costs little).
        const auto ms = std::min<uint64_t>(to_ms(deadline - t) + 1, 1000);
        page_sleep(static_cast<int>(ms));
    }
}

void WebFrontend::poll(Machine& m) {
    if (emscripten_get_now() < last_present_ms_ + kFrameMs) return;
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
    last_present_ms_ = -1e9;
    present(m);  // the last screen stays on the page
}

bool WebFrontend::take_events(Machine& m) {
    bool keys = false;
    std::array<char, 32> code{};
    for (;;) {
        const int event = page_take_event(code.data(), static_cast<int>(code.size()));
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
                    for (const uint8_t c : down ? make_codes(*key) : break_codes(*key)) {
                        m.keyboard_controller().enqueue(c);
                        keys = true;
                    }
                }
                if (action == ChordAction::next_disk) next_disk(m);
                if (action == ChordAction::power_off) power_off();
                break;
            }
            case kNextDisk:
                next_disk(m);
                break;
            case kPowerOff:
                power_off();
            default:
                break;
        }
    }
}

void WebFrontend::power_off() {
    throw MachineStop{kExitPowerOff, "the machine was powered off"};
}

void WebFrontend::next_disk(Machine& m) {
    // Said beside the drives until the next disk goes in (a disk that cannot be read, a set
    // that begins again).
    notice_ = insert_next_disk(m);
}

void WebFrontend::present(Machine& m) {
    show_drives(m);
    const double t = emscripten_get_now();
    if (t < last_present_ms_ + kFrameMs) return;
    last_present_ms_ = t;
    // A still picture, as the headless dumps show it: the canvas equals them pixel for pixel.
    const BlinkPhase phase{};
    screen_source(m, phase, source_);
    if (source_ == shown_source_) return;
    std::swap(source_, shown_source_);
    const Image image = screen_image(m, font_, phase);
    page_show_picture(reinterpret_cast<const uint8_t*>(image.pixels.data()),
                      static_cast<int>(image.width), static_cast<int>(image.height));
}

void WebFrontend::show_drives(Machine& m) {
    std::string text;
    auto& dos = m.dos();
    for (const char drive : dos.mounted_drives()) {
        if (!dos.is_removable(drive)) continue;
        if (!text.empty()) text += ", ";
        text += drive_label(drive, drive_names_.of(m, drive), dos.disk_index(drive),
                            dos.disk_count(drive));
    }
    if (!notice_.empty()) text += " - " + notice_;
    if (text == shown_drives_) return;
    shown_drives_ = text;
    page_show_drives(text.c_str());
}

}  // namespace pc::host
