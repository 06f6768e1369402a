/*
 * Cuts a terminal's byte stream into single bytes and whole escape sequences. The byte after ESC
 * selects a framing function, which measures the sequence and says whether its end has come.
 * CsiReader calls this at its read position and either hands out the piece and moves on, or keeps
 * the unfinished bytes until more are appended. The pieces are views into the bytes given, not
 * copies.
 */
#include "terminal/csi_reader.h"

namespace pc::host::term {

namespace {

constexpr char kEsc = '\x1b';

bool parameter_byte(char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool intermediate_byte(char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool final_byte(char c) {
    return c >= 0x40 && c <= 0x7E;
}

// The run of bytes from `start` that `keep` accepts.
template <typename Keep>
std::string_view run_of(std::string_view bytes, size_t start, Keep keep) {
    size_t end = start;
    while (end < bytes.size() && keep(bytes[end])) ++end;
    return bytes.substr(start, end - start);
}

// Finds the end first and checks the grammar afterwards, so that a malformed sequence is still
// consumed whole instead of leaking its tail as typed characters.
EscapeSequence frame_csi(std::string_view bytes, std::string_view also_final) {
    EscapeSequence s{.kind = SequenceKind::csi, .introducer = '['};
    size_t end = 2;
    while (end < bytes.size() && !final_byte(bytes[end]) && bytes[end] != kEsc &&
           also_final.find(bytes[end]) == std::string_view::npos) {
        ++end;
    }
    s.parameters = run_of(bytes, 2, parameter_byte);
    // A byte of also_final such as '$' lies in the intermediate range as well. Counted here too,
    // it would make the sum below exceed end and a good sequence look malformed.
    s.intermediates = run_of(bytes, 2 + s.parameters.size(), [&](char c) {
        return intermediate_byte(c) && also_final.find(c) == std::string_view::npos;
    });
    if (end >= bytes.size()) {
        s.complete = false;
        s.length = bytes.size();
        return s;
    }
    // For ESC [ 1 ; 5 A, end is 5 and 2 + 3 + 0 matches it. For ESC [ 1 $ 5 A, end is also 5 but 2
    // + 1 + 1 is 4: a parameter came after an intermediate.
    s.well_formed = 2 + s.parameters.size() + s.intermediates.size() == end;
    if (bytes[end] == kEsc) {
        // Another sequence begins: this one was cut off and will not end.
        s.well_formed = false;
        // The cutting ESC is left out of the length, so the next frame starts on it.
        s.length = end;
        return s;
    }
    s.final_byte = bytes[end];
    s.length = end + 1;
    return s;
}

EscapeSequence frame_ss3(std::string_view bytes) {
    EscapeSequence s{.kind = SequenceKind::ss3, .introducer = 'O'};
    s.parameters = run_of(bytes, 2, parameter_byte);
    const size_t end = 2 + s.parameters.size();
    if (end >= bytes.size()) {
        s.complete = false;
        s.length = bytes.size();
        return s;
    }
    // Any character ends it (a key); a control or another ESC means it was no SS3.
    if (bytes[end] < 0x20 || bytes[end] >= 0x7F) return {.introducer = 'O', .length = 1};
    s.final_byte = bytes[end];
    s.length = end + 1;
    return s;
}

EscapeSequence frame_string(std::string_view bytes) {
    EscapeSequence s{.kind = SequenceKind::string, .introducer = bytes[1]};
    // Only ESC and backslash together end the body; if the read stopped between the two, the
    // string stays unfinished until the backslash comes.
    const size_t end = bytes.find("\x1b\\", 2);
    if (end == std::string_view::npos) {
        s.parameters = bytes.substr(2);
        s.complete = false;
        s.length = bytes.size();
        return s;
    }
    s.parameters = bytes.substr(2, end - 2);
    s.length = end + 2;
    return s;
}

}  // namespace

EscapeSequence frame_escape(std::string_view bytes, std::string_view also_final) {
    // An ESC alone may yet be followed by the rest of a sequence.
    if (bytes.size() < 2) return {.complete = false, .length = 1};
    switch (bytes[1]) {
        case '[':
            return frame_csi(bytes, also_final);
        case 'O':
            return frame_ss3(bytes);
        case ']':
        case 'P':
        case '_':
            return frame_string(bytes);
        default:
            // Length 1 leaves the following byte to be read by itself, as with Alt and a letter,
            // which many terminals send as ESC and the letter.
            return {.introducer = bytes[1], .length = 1};
    }
}

std::optional<CsiReader::Piece> CsiReader::next() {
    if (at_ >= pending_.size()) {
        clear();
        return std::nullopt;
    }
    const std::string_view rest = std::string_view(pending_).substr(at_);
    if (rest.front() != kEsc) {
        ++at_;
        return Piece{rest.substr(0, 1), std::nullopt};
    }
    // No extra final bytes are passed, so '$' counts as an intermediate in this reader.
    EscapeSequence s = frame_escape(rest);
    if (!s.complete) {
        // Kept for the rest to come, unless it is longer than any sequence a terminal sends.
        if (rest.size() <= longest_) {
            // Bytes already handed out are dropped, so the waiting ESC moves to the front and the
            // next append continues its sequence.
            pending_.erase(0, at_);
            at_ = 0;
            return std::nullopt;
        }
        // Giving up yields the ESC alone as a lone sequence; the bytes after it then come out one
        // by one until another ESC.
        s = EscapeSequence{.introducer = rest.size() > 1 ? rest[1] : '\0', .length = 1};
    }
    at_ += s.length;
    return Piece{rest.substr(0, s.length), s};
}

}  // namespace pc::host::term
