#include "terminal/terminal_answers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

#include "terminal/csi_reader.h"
#include "terminal/write_all.h"

namespace pc::host::term {

namespace {

// More than any terminal answers to a batch of queries, with a few keys typed meanwhile.
constexpr size_t kLongestReply = 4096;

// Where the `count`th device-attributes answer in `bytes` ends (0 for none); npos if fewer
// have come.
size_t after_attributes(std::string_view bytes, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const size_t begin = bytes.find("\x1b[?", at);
        if (begin == std::string_view::npos) return std::string_view::npos;
        const EscapeSequence answer = frame_escape(bytes.substr(begin));
        if (!answer.complete) return std::string_view::npos;
        if (answer.final_byte != 'c') --i;  // another answer (kitty keyboard flags, say)
        at = begin + answer.length;
    }
    return at;
}

// How many device-attributes answers `bytes` holds.
int attributes_in(std::string_view bytes) {
    int count = 0;
    while (after_attributes(bytes, count + 1) != std::string_view::npos) ++count;
    return count;
}

// The numeric parameters of a CSI sequence's body ("4;350;640"); empty parts count as 0.
std::vector<int> parameters(std::string_view body) {
    std::vector<int> out;
    size_t start = 0;
    for (;;) {
        const size_t end = body.find(';', start);
        const std::string_view part = body.substr(start, end - start);
        int value = 0;
        std::from_chars(part.data(), part.data() + part.size(), value);
        out.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// True if the sequence was an answer (else it is a key typed meanwhile).
bool take_csi(std::string_view body, char final, TerminalAnswers& answers) {
    const bool private_mark = !body.empty() && body.front() == '?';
    if (private_mark) body.remove_prefix(1);
    if (final == 'c' && private_mark) {
        answers.complete = true;
        const auto p = parameters(body);
        answers.device_class = p.front();
        // The first parameter is the terminal's class; the rest are its features.
        for (size_t i = 1; i < p.size(); ++i) answers.sixel |= p[i] == 4;
        return true;
    }
    if (final == 'u' && private_mark) {
        answers.kitty_keyboard = true;
        return true;
    }
    if (final == 't' && !private_mark) {
        const auto p = parameters(body);
        if (p.size() == 3 && p[0] == 4) {
            if (p[1] > 0 && p[2] > 0) {
                answers.text_height_px = p[1];
                answers.text_width_px = p[2];
            }
            return true;
        }
    }
    return false;
}

}  // namespace

TerminalAnswers parse_terminal_answers(std::string_view bytes, std::string* other) {
    TerminalAnswers answers;
    auto keep = [&](std::string_view typed) {
        if (other) other->append(typed);
    };
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) {
            keep(bytes.substr(i, 1));
            ++i;
            continue;
        }
        const EscapeSequence s = frame_escape(bytes.substr(i));
        if (s.kind == SequenceKind::csi) {
            if (!s.complete) {
                keep(bytes.substr(i));
                break;
            }
            const std::string_view body = bytes.substr(i + 2, s.length - 3);
            if (!take_csi(body, s.final_byte, answers)) keep(bytes.substr(i, s.length));
        } else if (s.kind == SequenceKind::string && s.introducer == '_') {
            // An application program command: kitty's graphics answer.
            if (s.parameters.starts_with("Gi=31;") && s.parameters.substr(6) == "OK") {
                answers.kitty_graphics = true;
            }
            if (!s.complete) break;
        } else {
            // Not an answer: the ESC and what follows it are a key typed meanwhile.
            keep(bytes.substr(i, 1));
            ++i;
            continue;
        }
        i += s.length;
    }
    return answers;
}

TerminalAnswers ask_terminal(int in, int out, std::string_view query, int timeout_ms,
                             std::string& typed, int& late) {
    if (!write_all(out, query)) return {};
    std::string reply;
    TerminalAnswers answers;
    // Where this batch's answers begin: after the device attributes of the late batches.
    size_t start = late == 0 ? 0 : std::string::npos;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!answers.complete) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              give_up - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{in, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n <= 0) break;
        reply.append(buffer, static_cast<size_t>(n));
        // A terminal that floods instead of answering is not waited for past a bound.
        if (reply.size() > kLongestReply) break;
        if (start == std::string::npos) start = after_attributes(reply, late);
        if (start != std::string::npos) {
            answers = parse_terminal_answers(std::string_view(reply).substr(start));
        }
    }
    const int arrived = attributes_in(reply);
    late = std::max(late + 1 - arrived, 0);
    // Answers that came out of order are taken all the same; the keys typed meanwhile are kept.
    std::string others;
    const TerminalAnswers all = parse_terminal_answers(reply, &others);
    typed += others;
    return start == std::string::npos ? all : answers;
}

const TerminalAnswers& TerminalProbe::graphics(bool may_ask_kitty) {
    if (graphics_.asked) return graphics_.answers;
    TerminalAnswers& answers = ask(graphics_, kPixelQueries);
    if (may_ask_kitty && answers.complete && answers.device_class >= kKittyQueryClass) {
        answers.kitty_graphics =
            ask_terminal(in_, out_, kKittyGraphicsQueries, kTimeoutMs, typed_, late_)
                .kitty_graphics;
    }
    return answers;
}

}  // namespace pc::host::term
