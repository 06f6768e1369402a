// Text from outside as messages and titles show it: control characters and bytes that are
// not UTF-8 escaped, everything else as it was.
#include <gtest/gtest.h>

#include "common/escaped_text.h"

namespace {

// Passes a table of byte strings through escaped and compares the whole result, so it pins both
// what is escaped and what must come through untouched. Malformed sequences are escaped byte by
// byte, with two lower-case hex digits for each byte.
TEST(EscapedText, ControlsAndMalformedBytesAreEscapedAndTheRestKept) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    // U+009B is well-formed UTF-8 but a control, so both its bytes are escaped, while U+00A0 just
    // above the C1 range is kept. Its literal is split because "\x9b2" would read the 2 as another
    // hex digit; the zero byte needs an explicit length.
    const Case cases[] = {
        {"plain", "C:/games/velk 1.0", "C:/games/velk 1.0"},
        {"backslashes stay", "C:\\VELK", "C:\\VELK"},
        {"escape sequence", "\x1b[2Jgone", "\\x1b[2Jgone"},
        {"title change", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"tab, newline, DEL", "a\tb\nc\x7f", "a\\x09b\\x0ac\\x7f"},
        {"zero byte", std::string("a\0b", 3), "a\\x00b"},
        {"two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\xbe"},
        {"C1 control (8-bit CSI)",
         "\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"first printable after C1", "\xc2\xa0", "\xc2\xa0"},
        {"stray continuation", "\x80x", "\\x80x"},
        {"overlong", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut short at the end", "ab\xe2\x82", "ab\\xe2\\x82"},
        {"cut short before ASCII", "\xe2\x82x", "\\xe2\\x82x"},
        {"Latin-1 name", "m\xfcsli", "m\\xfcsli"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::host::escaped(c.text), c.shown) << c.name;
    }
}

}  // namespace
