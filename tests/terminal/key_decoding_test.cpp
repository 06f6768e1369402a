// Terminal input to PC key presses: the fallback decoder for raw escape sequences (per terminal
// family), ncurses' own key codes, and plain characters. Expectations are the set-1 codes the
// keyboard controller receives.
#include <curses.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "terminal/curses_keys.h"
#include "terminal/escape_decoder.h"
#include "terminal/host_key.h"

namespace pc::host::term {
namespace {

using Codes = std::vector<uint8_t>;

// Scan codes used below, spelled out so the expectations do not come from the code under test.
constexpr uint8_t kShift = 0x2A, kCtrl = 0x1D, kAlt = 0x38, kE0 = 0xE0;

struct EscapeCase {
    const char* bytes;
    Codes codes;  // empty: recognised as one sequence, no key
    size_t consumed;
};

void check_cases(TermFamily family, const std::vector<EscapeCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const EscapeDecode d = decode_escape(c.bytes, family);
        EXPECT_EQ(d.consumed, c.consumed);
        if (c.codes.empty()) {
            EXPECT_FALSE(d.key.has_value());
        } else {
            ASSERT_TRUE(d.key.has_value());
            EXPECT_EQ(press_codes(*d.key), c.codes);
        }
    }
}

// Forms every family shares: xterm's CSI and SS3 keys with the modifier parameter, VT220 keys.
const std::vector<EscapeCase> kCommonCases = {
    {"\x1b", {0x01, 0x81}, 1},
    {"\x1bx", {kAlt, 0x2D, 0xAD, kAlt | 0x80}, 2},
    {"\x1b"
     "X",
     {kAlt, kShift, 0x2D, 0xAD, kShift | 0x80, kAlt | 0x80},
     2},
    {"\x1b[A", {kE0, 0x48, kE0, 0xC8}, 3},
    {"\x1bOD", {kE0, 0x4B, kE0, 0xCB}, 3},
    {"\x1b[H", {kE0, 0x47, kE0, 0xC7}, 3},
    {"\x1b[F", {kE0, 0x4F, kE0, 0xCF}, 3},
    {"\x1b[1~", {kE0, 0x47, kE0, 0xC7}, 4},
    {"\x1b[4~", {kE0, 0x4F, kE0, 0xCF}, 4},
    {"\x1b[2~", {kE0, 0x52, kE0, 0xD2}, 4},
    {"\x1b[3~", {kE0, 0x53, kE0, 0xD3}, 4},
    {"\x1b[5~", {kE0, 0x49, kE0, 0xC9}, 4},
    {"\x1b[6~", {kE0, 0x51, kE0, 0xD1}, 4},
    {"\x1bOP", {0x3B, 0xBB}, 3},
    {"\x1b[15~", {0x3F, 0xBF}, 5},
    {"\x1b[24~", {0x58, 0xD8}, 5},
    {"\x1b[1;2P", {kShift, 0x3B, 0xBB, kShift | 0x80}, 6},
    {"\x1bO2P", {kShift, 0x3B, 0xBB, kShift | 0x80}, 4},
    {"\x1b[1;5S", {kCtrl, 0x3E, 0xBE, kCtrl | 0x80}, 6},
    {"\x1b[15;3~", {kAlt, 0x3F, 0xBF, kAlt | 0x80}, 7},
    {"\x1b[21;6~", {kCtrl, kShift, 0x44, 0xC4, kShift | 0x80, kCtrl | 0x80}, 7},
    {"\x1b[1;5A", {kCtrl, kE0, 0x48, kE0, 0xC8, kCtrl | 0x80}, 6},
    // Something left over after the sequence is not part of it.
    {"\x1b[Bq", {kE0, 0x50, kE0, 0xD0}, 3},
    // Unknown sequences are swallowed whole rather than typed as text.
    {"\x1b[200~", {}, 6},
    {"\x1b[?1;2c", {}, 7},
    {"\x1b[12", {}, 4},
};

// Each family reads the common forms and its own; a form of one family is no key in another.
struct FamilyCase {
    const char* name;
    TermFamily family;
    std::vector<EscapeCase> own;
};

std::ostream& operator<<(std::ostream& os, const FamilyCase& c) {
    return os << c.name;
}

const FamilyCase kFamilies[] = {
    // Elsewhere `ESC [ [` is not a key: the sequence ends at the second '['.
    {"Xterm", TermFamily::xterm, {{"\x1b[[A", {}, 3}, {"\x1b[25~", {}, 5}}},
    {"ScreenAndTmuxPassXtermForms", TermFamily::screen, {}},
    {"LinuxConsole",
     TermFamily::linux_console,
     {
         {"\x1b[[A", {0x3B, 0xBB}, 4},
         {"\x1b[[E", {0x3F, 0xBF}, 4},
         {"\x1b[25~", {kShift, 0x3D, 0xBD, kShift | 0x80}, 5},
         {"\x1b[34~", {kShift, 0x44, 0xC4, kShift | 0x80}, 5},
     }},
    {"Rxvt",
     TermFamily::rxvt,
     {
         {"\x1b[7~", {kE0, 0x47, kE0, 0xC7}, 4},
         {"\x1b[8~", {kE0, 0x4F, kE0, 0xCF}, 4},
         {"\x1b[11^", {kCtrl, 0x3B, 0xBB, kCtrl | 0x80}, 5},
         {"\x1b[23$", {kShift, 0x57, 0xD7, kShift | 0x80}, 5},
         {"\x1b[3@", {kCtrl, kShift, kE0, 0x53, kE0, 0xD3, kShift | 0x80, kCtrl | 0x80}, 4},
         {"\x1b[a", {kShift, kE0, 0x48, kE0, 0xC8, kShift | 0x80}, 3},
         {"\x1bOd", {kCtrl, kE0, 0x4B, kE0, 0xCB, kCtrl | 0x80}, 3},
     }},
};

class EscapeFamilies : public testing::TestWithParam<FamilyCase> {};

TEST_P(EscapeFamilies, CommonAndOwnForms) {
    check_cases(GetParam().family, kCommonCases);
    check_cases(GetParam().family, GetParam().own);
}

INSTANTIATE_TEST_SUITE_P(EscapeDecoder, EscapeFamilies, testing::ValuesIn(kFamilies),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EscapeDecoder, FamilyFromTerm) {
    EXPECT_EQ(term_family("xterm-256color"), TermFamily::xterm);
    EXPECT_EQ(term_family("linux"), TermFamily::linux_console);
    EXPECT_EQ(term_family("rxvt-unicode-256color"), TermFamily::rxvt);
    EXPECT_EQ(term_family("screen.xterm-256color"), TermFamily::screen);
    EXPECT_EQ(term_family("tmux-256color"), TermFamily::screen);
    EXPECT_EQ(term_family(""), TermFamily::xterm);
}

TEST(CharacterKeys, PrintableAndControlCharacters) {
    struct Case {
        char32_t c;
        Codes codes;
    };
    const std::vector<Case> cases = {
        {U'a', {0x1E, 0x9E}},
        {U'A', {kShift, 0x1E, 0x9E, kShift | 0x80}},
        {U'!', {kShift, 0x02, 0x82, kShift | 0x80}},
        {U' ', {0x39, 0xB9}},
        {0x03, {kCtrl, 0x2E, 0xAE, kCtrl | 0x80}},  // Ctrl+C: BIOS 2E03h
        {0x1A, {kCtrl, 0x2C, 0xAC, kCtrl | 0x80}},
        {0x0D, {0x1C, 0x9C}},
        {0x09, {0x0F, 0x8F}},
        {0x7F, {0x0E, 0x8E}},
        {0x08, {0x0E, 0x8E}},
        {0x1D, {kCtrl, 0x1B, 0x9B, kCtrl | 0x80}},  // Ctrl+]
        {0x00, {kCtrl, 0x03, 0x83, kCtrl | 0x80}},  // Ctrl+2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        const auto key = key_for_ascii(c.c);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(press_codes(*key), c.codes);
    }
    EXPECT_FALSE(key_for_ascii(0xE9).has_value());
}

TEST(CursesKeys, CodesAndExtendedNames) {
    struct Case {
        int code;
        const char* name;
        Codes codes;
    };
    const std::vector<Case> cases = {
        {KEY_UP, "KEY_UP", {kE0, 0x48, kE0, 0xC8}},
        {KEY_NPAGE, "KEY_NPAGE", {kE0, 0x51, kE0, 0xD1}},
        {KEY_DC, "KEY_DC", {kE0, 0x53, kE0, 0xD3}},
        {KEY_BTAB, "KEY_BTAB", {kShift, 0x0F, 0x8F, kShift | 0x80}},
        {KEY_F(1), "KEY_F(1)", {0x3B, 0xBB}},
        {KEY_F(12), "KEY_F(12)", {0x58, 0xD8}},
        {KEY_F(13), "KEY_F(13)", {kShift, 0x3B, 0xBB, kShift | 0x80}},
        {KEY_F(28), "KEY_F(28)", {kCtrl, 0x3E, 0xBE, kCtrl | 0x80}},  // Ctrl+F4
        {KEY_F(49), "KEY_F(49)", {kAlt, 0x3B, 0xBB, kAlt | 0x80}},
        {KEY_MAX + 7, "kUP5", {kCtrl, kE0, 0x48, kE0, 0xC8, kCtrl | 0x80}},
        {KEY_MAX + 8, "kDC3", {kAlt, kE0, 0x53, kE0, 0xD3, kAlt | 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto key = key_for_curses(c.code, c.name);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(press_codes(*key), c.codes);
    }
    EXPECT_FALSE(key_for_curses(KEY_MAX + 9, "kxIN").has_value());
    EXPECT_FALSE(key_for_curses(KEY_MOUSE, "KEY_MOUSE").has_value());
}

}  // namespace
}  // namespace pc::host::term
