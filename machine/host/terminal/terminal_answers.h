// What a terminal tells about itself when asked: the answers to the queries sent before the
// first picture (when no protocol is forced) or the first key that a program polls, read back
// with a short timeout.
//
// Each batch of queries is answered in order by terminals that know them and ignored by the
// others; the device-attributes query goes last, since every terminal answers it, so its answer
// marks the end of the batch. Keys typed meanwhile are kept for the program. The queries:
//   ESC _ G i=31,s=1,v=1,a=q,t=d,f=24;AAAA ESC \   kitty graphics: "ESC _ G i=31;OK ESC \"
//   CSI ? u                                          kitty keyboard: "CSI ? flags u"
//   CSI 14 t                                         text area in pixels: "CSI 4 ; h ; w t"
//   CSI c                                            primary device attributes: "CSI ? a;b;... c"
//                                                    (attribute 4: sixel graphics)
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace pc::host::term {

// For pictures: the pixels and the device attributes first; the kitty query only where their
// answer says that the terminal may know it (see TerminalProbe::graphics).
inline constexpr std::string_view kPixelQueries = "\x1b[14t\x1b[c";
inline constexpr std::string_view kKittyGraphicsQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[c";
// For keys.
inline constexpr std::string_view kKeyboardQueries = "\x1b[?u\x1b[c";

struct TerminalAnswers {
    bool complete = false;  // the device attributes arrived: nothing more will come
    bool sixel = false;
    bool kitty_graphics = false;
    bool kitty_keyboard = false;
    int text_width_px = 0, text_height_px = 0;  // 0: not reported
    int device_class = 0;  // the first device attribute: 1 a VT100, 62 and up a VT220 or later
};

// Reads the answers out of whatever the terminal sent back; the other bytes (keys typed
// meanwhile) are appended to `other` if given.
TerminalAnswers parse_terminal_answers(std::string_view bytes, std::string* other = nullptr);

// Sends `queries` on `out` and reads the answers from `in` for at most `timeout_ms`; what else
// arrived meanwhile is appended to `typed`. `in` must be in raw mode (no echo, no line
// buffering). `late`: how many earlier batches went unanswered in time; their answers, when
// they come first, are not taken for this batch's (it is updated).
TerminalAnswers ask_terminal(int in, int out, std::string_view queries, int timeout_ms,
                             std::string& typed, int& late);

// Asks the terminal each batch once, when its answers are first needed (a text-mode run never
// asks).
class TerminalProbe {
  public:
    TerminalProbe(int in, int out) : in_(in), out_(out) {}
    // The picture protocols the terminal has, and its pixels. The kitty graphics query is an
    // APC string, which a terminal that does not know it may show, or take as its title (tmux
    // and screen do): it is asked only where `may_ask_kitty` (not inside a multiplexer) and the
    // terminal says it is a VT220 or later (tmux, screen, the Linux console and rxvt say less).
    const TerminalAnswers& graphics(bool may_ask_kitty);
    // Only the pixels (the protocol is known).
    const TerminalAnswers& pixels() {
        return graphics_.asked ? graphics_.answers : ask(pixels_, kPixelQueries);
    }
    const TerminalAnswers& keyboard() { return ask(keyboard_, kKeyboardQueries); }
    // The keys typed while the terminal was asked, in the order they came; taken only once.
    std::string take_typed() { return std::exchange(typed_, std::string()); }

  private:
    // Long enough for a terminal at the far end of a slow connection; a terminal that knows
    // none of the queries answers the last one at once all the same.
    static constexpr int kTimeoutMs = 400;
    // The least device class of a terminal that may know the kitty graphics query.
    static constexpr int kKittyQueryClass = 62;
    struct Batch {
        bool asked = false;
        TerminalAnswers answers;
    };
    TerminalAnswers& ask(Batch& batch, std::string_view queries) {
        if (!batch.asked) {
            batch.asked = true;
            batch.answers = ask_terminal(in_, out_, queries, kTimeoutMs, typed_, late_);
        }
        return batch.answers;
    }

    int in_, out_;
    Batch graphics_, pixels_, keyboard_;
    std::string typed_;
    int late_ = 0;  // batches whose device attributes have not come yet
};

}  // namespace pc::host::term
