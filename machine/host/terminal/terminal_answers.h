// What a terminal tells about itself when asked: the answers to the queries sent once before
// the first picture (or the first key that a program polls), read back with a short timeout.
//
// One batch of queries, each answered in order by terminals that know it and ignored by the
// others; the device-attributes query goes last, since every terminal answers it, so its answer
// marks the end of the batch:
//   ESC _ G i=31,s=1,v=1,a=q,t=d,f=24;AAAA ESC \   kitty graphics: "ESC _ G i=31;OK ESC \"
//   CSI ? u                                          kitty keyboard: "CSI ? flags u"
//   CSI 14 t                                         text area in pixels: "CSI 4 ; h ; w t"
//   CSI c                                            primary device attributes: "CSI ? a;b;... c"
//                                                    (attribute 4: sixel graphics)
#pragma once

#include <string>
#include <string_view>

namespace pc::host::term {

inline constexpr std::string_view kTerminalQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[?u"
    "\x1b[14t"
    "\x1b[c";

struct TerminalAnswers {
    bool complete = false;  // the device attributes arrived: nothing more will come
    bool sixel = false;
    bool kitty_graphics = false;
    bool kitty_keyboard = false;
    int text_width_px = 0, text_height_px = 0;  // 0: not reported
};

// Reads the answers out of whatever the terminal sent back (other bytes are skipped).
TerminalAnswers parse_terminal_answers(std::string_view bytes);

// Sends the queries on `out` and reads the answers from `in` for at most `timeout_ms`.
// `in` must be in raw mode (no echo, no line buffering).
TerminalAnswers ask_terminal(int in, int out, int timeout_ms);

}  // namespace pc::host::term

namespace pc::host::term {

// Asks the terminal once, when its answers are first needed (a text-mode run never asks).
class TerminalProbe {
  public:
    TerminalProbe(int in, int out) : in_(in), out_(out) {}
    const TerminalAnswers& answers() {
        if (!asked_) {
            asked_ = true;
            answers_ = ask_terminal(in_, out_, kTimeoutMs);
        }
        return answers_;
    }

  private:
    // Long enough for a terminal at the far end of a slow connection; a terminal that knows
    // none of the queries answers the last one at once all the same.
    static constexpr int kTimeoutMs = 400;
    int in_, out_;
    bool asked_ = false;
    TerminalAnswers answers_;
};

}  // namespace pc::host::term
