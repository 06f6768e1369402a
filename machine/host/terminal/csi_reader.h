// Escape sequences framed out of what a terminal sends, its keys and its answers to queries
// alike (ECMA-48):
//   CSI   ESC [ parameters intermediates final   parameters 30h-3Fh, intermediates 20h-2Fh,
//                                                the final byte 40h-7Eh
//   SS3   ESC O parameters final                 (old xterms put a modifier in: ESC O 2 P)
//   OSC, DCS, APC strings: ESC ] / ESC P / ESC _ and a body up to ST (ESC \)
// An ESC within a CSI cuts it off there and begins the next sequence, as in a terminal's own
// parser. Everything the terminal decoders read is framed here; what a sequence means is theirs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pc::host::term {

enum class SequenceKind {
    csi,
    ss3,
    string,  // OSC, DCS or APC (which one: `introducer`)
    lone,    // ESC that starts none of the above (alone, or before a character or a control)
};

struct EscapeSequence {
    SequenceKind kind = SequenceKind::lone;
    char introducer = 0;  // the byte after ESC, 0 if none came
    // CSI and SS3: the parameter bytes; a string: its body (what has come, if unfinished).
    std::string_view parameters{};
    std::string_view intermediates{};
    char final_byte = 0;  // 0 in a complete CSI: another ESC cut it off before its final byte
    // CSI: only parameter bytes, then intermediates, came before the final byte.
    bool well_formed = true;
    // Whether the sequence ended within the bytes given; if not, the rest may be on its way.
    bool complete = true;
    // Bytes from the ESC through the final byte or ST (all of them if unfinished); a lone ESC
    // is 1 long, the byte after it not being the sequence's.
    size_t length = 0;
};

// Frames the sequence that `bytes` starts with (bytes[0] is ESC). A byte of `also_final`
// ends a CSI as a final byte does (rxvt ends its modified keys with `$`).
EscapeSequence frame_escape(std::string_view bytes, std::string_view also_final = {});

// What comes from a terminal across reads: bytes and whole sequences, in order. A sequence
// whose end has not come is kept until it does, but for no more than `longest` bytes: past
// that it is no sequence a terminal sends, its ESC is dropped and reading goes on after it
// (from the next ESC, the bytes in between being outside any sequence).
class CsiReader {
  public:
    explicit CsiReader(size_t longest) : longest_(longest) {}

    void append(std::string_view bytes) { pending_.append(bytes); }
    void clear() {
        pending_.clear();
        at_ = 0;
    }

    struct Piece {
        std::string_view bytes;                  // valid until the next append or clear
        std::optional<EscapeSequence> sequence;  // empty: one byte outside any sequence
    };
    // The next byte or sequence; empty when nothing is left or a sequence's end is awaited.
    std::optional<Piece> next();

  private:
    size_t longest_;
    std::string pending_;
    size_t at_ = 0;  // what comes before has been handed out
};

}  // namespace pc::host::term
