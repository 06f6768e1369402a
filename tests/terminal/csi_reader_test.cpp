// The framing of what a terminal sends: one sequence at a time (CSI, SS3, strings up to ST, an
// ESC that starts none), and the reader that carries a sequence over from one read to the next,
// keeping an unfinished one only so long.
#include "terminal/csi_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/kitty_keys.h"
#include "terminal/terminal_answers.h"

namespace pc::host::term {
namespace {

// A framed sequence's fields, comparable and printable as one.
struct Framed {
    SequenceKind kind;
    std::string parameters, intermediates;
    char final_byte;
    bool complete, well_formed;
    size_t length;
    friend bool operator==(const Framed&, const Framed&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Framed& f) {
        return os << "kind " << static_cast<int>(f.kind) << " parameters '" << f.parameters
                  << "' intermediates '" << f.intermediates << "' final " << int{f.final_byte}
                  << (f.complete ? " complete" : " unfinished")
                  << (f.well_formed ? "" : " malformed") << " length " << f.length;
    }
};

Framed framed(const EscapeSequence& s) {
    return {s.kind,
            std::string(s.parameters),
            std::string(s.intermediates),
            s.final_byte,
            s.complete,
            s.well_formed,
            s.length};
}

TEST(FrameEscape, OneSequenceAtTheStart) {
    struct Case {
        std::string bytes;
        Framed expected;
    };
    const std::vector<Case> cases = {
        {"\x1b[A", {SequenceKind::csi, "", "", 'A', true, true, 3}},
        {"\x1b[1;5Arest", {SequenceKind::csi, "1;5", "", 'A', true, true, 6}},
        {"\x1b[?62;4c", {SequenceKind::csi, "?62;4", "", 'c', true, true, 8}},
        {"\x1b[97:65;2;65u", {SequenceKind::csi, "97:65;2;65", "", 'u', true, true, 13}},
        {"\x1b[2 q", {SequenceKind::csi, "2", " ", 'q', true, true, 5}},
        // A parameter byte after an intermediate: still one sequence, to its final byte.
        {"\x1b[1$2~", {SequenceKind::csi, "1", "$", '~', true, false, 6}},
        // The second '[' is a final byte (the Linux console's F1 is `ESC [ [ A`).
        {"\x1b[[A", {SequenceKind::csi, "", "", '[', true, true, 3}},
        {"\x1b[12", {SequenceKind::csi, "12", "", 0, false, true, 4}},
        {"\x1b[", {SequenceKind::csi, "", "", 0, false, true, 2}},
        {"\x1b[12\x1b[A", {SequenceKind::csi, "12", "", 0, true, false, 4}},
        {"\x1bOP", {SequenceKind::ss3, "", "", 'P', true, true, 3}},
        {"\x1bO2Q", {SequenceKind::ss3, "2", "", 'Q', true, true, 4}},
        {"\x1bO5", {SequenceKind::ss3, "5", "", 0, false, true, 3}},
        // SS3 before a control is no SS3: the ESC stands alone.
        {"\x1bO\r", {SequenceKind::lone, "", "", 0, true, true, 1}},
        {"\x1b_Gi=31;OK\x1b\\\x1b[c", {SequenceKind::string, "Gi=31;OK", "", 0, true, true, 12}},
        {"\x1bP>|term(1)\x1b\\", {SequenceKind::string, ">|term(1)", "", 0, true, true, 13}},
        {"\x1b]11;rgb:0/0/0\x1b\\", {SequenceKind::string, "11;rgb:0/0/0", "", 0, true, true, 16}},
        {"\x1b_Gi=31;O", {SequenceKind::string, "Gi=31;O", "", 0, false, true, 9}},
        {"\x1bx", {SequenceKind::lone, "", "", 0, true, true, 1}},
        {"\x1b\x1b[A", {SequenceKind::lone, "", "", 0, true, true, 1}},
        {"\x1b", {SequenceKind::lone, "", "", 0, false, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(framed(frame_escape(c.bytes)), c.expected);
    }
}

// rxvt's `$` ends a CSI where elsewhere it is an intermediate.
TEST(FrameEscape, ExtraFinalByte) {
    const EscapeSequence plain = frame_escape("\x1b[23$");
    EXPECT_FALSE(plain.complete);
    EXPECT_EQ(plain.intermediates, "$");
    const EscapeSequence rxvt = frame_escape("\x1b[23$x", "$");
    EXPECT_TRUE(rxvt.complete);
    EXPECT_EQ(rxvt.final_byte, '$');
    EXPECT_EQ(rxvt.parameters, "23");
    EXPECT_EQ(rxvt.length, 5u);
}

// Pieces as text: a sequence in angle brackets, a byte outside any sequence as it is.
std::string read_all(CsiReader& reader) {
    std::string out;
    while (const auto piece = reader.next()) {
        if (piece->sequence) {
            out += "<" + std::string(piece->bytes) + ">";
        } else {
            out += piece->bytes;
        }
    }
    return out;
}

TEST(CsiReader, SequencesAcrossReads) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        std::vector<std::string> after_each;  // what each read hands out
    };
    const std::string endless = "\x1b[" + std::string(200, '1');
    const std::vector<Case> cases = {
        {"KeySplitAnywhere", {"a\x1b", "[1;", "5", "A", "b"}, {"a", "", "", "<\x1b[1;5A>", "b"}},
        {"AnswersAndKeysMixed",
         {"\x1b[4;520;800tq\x1b_Gi=31;OK\x1b", "\\\x1b[?62;4c\x1b[13u"},
         {"<\x1b[4;520;800t>q", "<\x1b_Gi=31;OK\x1b\\><\x1b[?62;4c><\x1b[13u>"}},
        // ESC and a character, or a control, or another ESC: the ESC alone.
        {"LoneEscapes", {"\x1bx\x1b\r\x1b\x1b[B"}, {"<\x1b>x<\x1b>\r<\x1b><\x1b[B>"}},
        // Bytes that are no sequence pass one by one, the sequence after them is whole.
        {"Garbage", {"\x7f\x80]~\x1b[C"}, {"\x7f\x80]~<\x1b[C>"}},
        // An ESC at the end of a read may begin a sequence: it waits for the next.
        {"EscAtTheEnd", {"\x1b", "[D"}, {"", "<\x1b[D>"}},
        // Within the bound it may yet end; past it, the ESC is dropped and the bytes after it
        // are read as they are, up to the next ESC.
        {"OverlongDropped",
         {"\x1b[" + std::string(100, '1'), std::string(100, '1'), "\x1b[13u"},
         {"", "<\x1b>[" + std::string(200, '1'), "<\x1b[13u>"}},
        // A sequence that another ESC cuts off ends there, whatever its length.
        {"CutOffByEsc", {"\x1b[12\x1b[A", "\x1b[1;"}, {"<\x1b[12><\x1b[A>", ""}},
        {"OverlongStringDropped",
         {"\x1b]" + std::string(127, 'x') + "\x1b[A"},
         {"<\x1b>]" + std::string(127, 'x') + "<\x1b[A>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.reads.size(), c.after_each.size());
        CsiReader reader(128);
        for (size_t i = 0; i < c.reads.size(); ++i) {
            reader.append(c.reads[i]);
            EXPECT_EQ(read_all(reader), c.after_each[i]) << "after read " << i;
        }
    }
}

// A sequence that never ends is not kept past the bound, however much of it comes.
TEST(CsiReader, KeepsNoMoreThanTheBound) {
    CsiReader reader(128);
    reader.append("\x1b[");
    for (int i = 0; i < 1000; ++i) {
        reader.append(std::string(512, '1'));
        const std::string out = read_all(reader);
        if (i == 0) {
            EXPECT_EQ(out, "<\x1b>[" + std::string(512, '1'));
        } else {
            EXPECT_EQ(out, std::string(512, '1'));
        }
    }
    reader.append("\x1b[13u");
    EXPECT_EQ(read_all(reader), "<\x1b[13u>");
}

// A key's sequence cut off by the terminal's answer does not swallow the answer, and the keys
// around it stay keys.
TEST(CsiReader, AnswersAfterACutOffKey) {
    std::string typed;
    const TerminalAnswers a = parse_terminal_answers("\x1b[1\x1b[?62;4cx\x1b[1;5", &typed);
    EXPECT_TRUE(a.complete);
    EXPECT_TRUE(a.sixel);
    EXPECT_EQ(a.device_class, 62);
    EXPECT_EQ(typed, "\x1b[1x\x1b[1;5");
    // The kitty key after a cut-off one is read.
    const KittyDecode cut = decode_kitty_key("\x1b[57\x1b[13u");
    EXPECT_FALSE(cut.event.has_value());
    EXPECT_EQ(cut.consumed, 4u);
}

}  // namespace
}  // namespace pc::host::term
