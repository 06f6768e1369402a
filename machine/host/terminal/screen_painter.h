// Paints the PC's text screen on the current ncurses screen, sending only what changed since the
// last frame: cells are compared with the previous frame here (ncurses would find the same in
// its own diff, but only after every cell was put again), and ncurses then sends the minimal
// updates for what was put.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "hw/video_modes.h"
#include "terminal/cursor_shape.h"

namespace pc::host::term {

struct Frame {
    std::span<const uint8_t> cells;  // 80 x 25, character then attribute
    bool blink_mode = true;
    int cursor_x = 0, cursor_y = 0;
    CursorShape cursor = CursorShape::underline;
    std::string status;  // for the line below the screen; shown where there is room
};

struct PainterSetup {
    int colours = 8;               // ncurses' COLORS after start_color (0: none)
    std::string cursor_style_cap;  // terminfo Ss, empty if the terminal has none
    int out_fd = 1;                // where ncurses writes, for the DECSCUSR sequences
    bool unicode = true;  // the locale shows UTF-8; else line drawing and ASCII (plain_glyphs.h)
};

class ScreenPainter {
  public:
    explicit ScreenPainter(PainterSetup setup);

    void paint(const Frame& frame);
    // Everything is painted again with the next frame (after a resize).
    void invalidate();
    static bool terminal_fits();
    // Nothing of the program shows: the terminal is too small, or it has changed size since
    // the last paint.
    bool screen_hidden() const {
        return showing_ == Showing::nothing || showing_ == Showing::too_small;
    }
    // The sequence that puts the terminal's own cursor shape back, for leaving.
    std::string cursor_reset_sequence() const;

  private:
    enum class Showing { nothing, cells, too_small };

    // `line` may hold several lines, separated by "\n".
    void show_message(Showing what, const std::string& line);
    void paint_cells(const Frame& frame);
    void paint_status(const std::string& status);
    void set_cursor(CursorShape shape);
    short pair_for(int fore, int back);
    void make_glyphs();

    PainterSetup setup_;
    Showing showing_ = Showing::nothing;
    std::array<uint16_t, kTextColumns * kTextRows> last_{};
    bool last_blink_mode_ = true;
    std::string last_status_;
    std::string last_message_;
    std::array<short, 256> pairs_{};
    // Each code page 437 code as the terminal draws it: a character and the attribute that
    // selects the line-drawing set for it, if any.
    std::array<wchar_t, 256> glyphs_{};
    std::array<uint32_t, 256> glyph_attrs_{};  // curses attr_t
    bool cursor_known_ = false;
    CursorShape cursor_ = CursorShape::underline;
};

}  // namespace pc::host::term
