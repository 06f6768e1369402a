// The web front-end: the machine's screen on the page's canvas on the real clock, the page's
// key events as scan codes, the speaker through WebAudio. The program runs on the page's own
// thread: every wait hands control back to the browser (the build suspends the machine's stack
// there) until the deadline or the page's next event.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/chord_filter.h"
#include "common/console_font.h"
#include "common/drive_names.h"
#include "common/host_frontend.h"
#include "common/picture_scaler.h"
#include "common/shown_picture.h"
#include "core/machine.h"
#include "hw/scancodes.h"

namespace pc::host {

class WebFrontend final : public HostFrontend {
  public:
    explicit WebFrontend(ConsoleFont font);

    MachineTime now() const override;
    MachineTime longest_unwatched_key_wait() const override;
    void wait(Machine& m, MachineTime deadline, WaitKind kind) override;
    void poll(Machine& m) override;
    void speaker_changed(Machine& m) override;
    void finish(Machine& m, int exit_code) override;

  private:
    // The page's events into the machine; true if a key reached the keyboard controller.
    bool take_events(Machine& m);
    void next_disk(Machine& m);
    [[noreturn]] void power_off();
    // What the page's layout typed with a key going down (KeyboardEvent.key).
    TypedChar typed_with(ScanKey key, std::string_view text);
    // A character code page 437 lacks: the beep, and the page says why, once.
    void not_typed(char32_t unicode);
    void present(Machine& m);
    uint64_t shown_ms() const;  // since the front-end began: the blink's clock
    void show_drives(Machine& m);
    // The screen's words for the page's screen reader copy, when they changed.
    void show_text(Machine& m);

    ConsoleFont font_;
    double start_ms_;
    double last_present_ms_ = -1e9;  // the last frame drawn
    double last_poll_ms_ = -1e9;     // busy work's last look
    bool frame_held_ = false;        // the last present put a changed frame off for the frame rate
    RowBand unpainted_;              // the picture's rows that changed since the last frame
    ShownPicture picture_;           // the machine's screen, unscaled
    PictureScaler scaler_;
    std::vector<uint32_t> canvas_;  // the canvas's pixels, red in the low byte
    size_t canvas_width_ = 0, canvas_height_ = 0;
    bool repaint_ = true;  // the whole canvas is to be sent again (a new size)
    bool still_ = false;   // the page shows the picture one to one, with no blinking
    DriveNames drive_names_;
    ChordFilter chords_;
    std::string shown_drives_;
    std::string notice_;  // what the last disk change said
    // The program waits for a key with no key left to read: the page marks Next disk while a
    // drive has a later disk of its set to take.
    bool waits_for_key_ = false;
    bool next_disk_offered_ = false;
    std::vector<uint8_t> read_cells_;  // the text cells last handed to the screen reader copy
    int read_cursor_row_ = -1;
    bool read_graphics_ = false;
    std::set<std::string> said_;  // the lines about characters not typed, each said once
};

}  // namespace pc::host
