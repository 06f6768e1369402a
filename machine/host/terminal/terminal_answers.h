// What a terminal tells about itself when asked: the answers to the queries sent before the
// first picture (when no protocol is forced) or the first key that a program polls, read back
// with a short timeout.
//
// Each batch of queries is answered in order by terminals that know them and ignored by the
// others; the device-attributes query goes last, since every terminal answers it, so its answer
// marks the end of the batch. The queries:
//   ESC _ G i=31,s=1,v=1,a=q,t=d,f=24;AAAA ESC \   kitty graphics: "ESC _ G i=31;OK ESC \"
//   CSI ? u                                          kitty keyboard: "CSI ? flags u"
//   CSI 14 t                                         text area in pixels: "CSI 4 ; h ; w t"
//   CSI c                                            primary device attributes: "CSI ? a;b;... c"
//                                                    (attribute 4: sixel graphics)
#pragma once

#include <string>
#include <string_view>

namespace pc::host::term {

// For pictures. (The kitty query is an APC string: a few terminals show those as text, so it is
// sent only when the protocol is to be found out.)
inline constexpr std::string_view kGraphicsQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[14t"
    "\x1b[c";
inline constexpr std::string_view kPixelQueries = "\x1b[14t\x1b[c";
// For keys.
inline constexpr std::string_view kKeyboardQueries = "\x1b[?u\x1b[c";

struct TerminalAnswers {
    bool complete = false;  // the device attributes arrived: nothing more will come
    bool sixel = false;
    bool kitty_graphics = false;
    bool kitty_keyboard = false;
    int text_width_px = 0, text_height_px = 0;  // 0: not reported
};

// Reads the answers out of whatever the terminal sent back (other bytes are skipped).
TerminalAnswers parse_terminal_answers(std::string_view bytes);

// Sends `queries` on `out` and reads the answers from `in` for at most `timeout_ms`.
// `in` must be in raw mode (no echo, no line buffering).
TerminalAnswers ask_terminal(int in, int out, std::string_view queries, int timeout_ms);

// Asks the terminal each batch once, when its answers are first needed (a text-mode run never
// asks).
class TerminalProbe {
  public:
    TerminalProbe(int in, int out) : in_(in), out_(out) {}
    // The picture protocols the terminal has, and its pixels.
    const TerminalAnswers& graphics() { return ask(graphics_, kGraphicsQueries); }
    // Only the pixels (the protocol is known).
    const TerminalAnswers& pixels() {
        return graphics_.asked ? graphics_.answers : ask(pixels_, kPixelQueries);
    }
    const TerminalAnswers& keyboard() { return ask(keyboard_, kKeyboardQueries); }

  private:
    // Long enough for a terminal at the far end of a slow connection; a terminal that knows
    // none of the queries answers the last one at once all the same.
    static constexpr int kTimeoutMs = 400;
    struct Batch {
        bool asked = false;
        TerminalAnswers answers;
    };
    const TerminalAnswers& ask(Batch& batch, std::string_view queries) {
        if (!batch.asked) {
            batch.asked = true;
            batch.answers = ask_terminal(in_, out_, queries, kTimeoutMs);
        }
        return batch.answers;
    }

    int in_, out_;
    Batch graphics_, pixels_, keyboard_;
};

}  // namespace pc::host::term
