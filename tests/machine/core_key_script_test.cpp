// Key scripts: what each line means, and the errors that name their line.
#include <gtest/gtest.h>

#include "common/key_script.h"

namespace {

using namespace pc::host;

TEST(KeyScript, ParsesEveryCommand) {
    const auto parsed = parse_key_script(
        "# a comment\n"
        "type \"Hi # not a comment\"\n"
        "press Enter   # trailing comment\n"
        "hold Shift+F6 300ms\n"
        "down Ctrl\n"
        "up ctrl\n"
        "\n"
        "wait 2s\n"
        "swap a\n"
        "snap out/screen.txt\n");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    const auto& lines = std::get<KeyScript>(parsed).lines;
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::get<TypeCommand>(lines[0].command).text, "Hi # not a comment");
    EXPECT_EQ(lines[0].line_number, 2);
    // `press` and `hold` share one command type: `press` gets a default of 80 ms, `hold` the time
    // it names.
    EXPECT_EQ(std::get<PressCommand>(lines[1].command).duration_ms, 80u);
    const auto& hold = std::get<PressCommand>(lines[2].command);
    EXPECT_EQ(hold.duration_ms, 300u);
    ASSERT_EQ(hold.chord.modifiers.size(), 1u);
    EXPECT_EQ(hold.chord.key.code, 0x40);
    EXPECT_TRUE(std::holds_alternative<DownCommand>(lines[3].command));
    EXPECT_TRUE(std::holds_alternative<UpCommand>(lines[4].command));
    EXPECT_EQ(std::get<WaitCommand>(lines[5].command).duration_ms, 2000u);
    EXPECT_EQ(lines[5].line_number, 8);
    EXPECT_EQ(std::get<SwapCommand>(lines[6].command).drive, 'A');
    EXPECT_EQ(std::get<SnapCommand>(lines[7].command).file, "out/screen.txt");
}

// `mentions` is a piece of text the message must contain besides the line number.
struct BadLine {
    const char* script;
    int line;
    const char* mentions;
};

class KeyScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(KeyScriptErrors, NameTheLine) {
    // One bad line refuses the whole script: a valid `press Enter` before `press Foo` still yields
    // a ScriptError and no KeyScript.
    const auto parsed = parse_key_script(GetParam().script);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed)) << GetParam().script;
    const auto& err = std::get<ScriptError>(parsed);
    EXPECT_EQ(err.line_number, GetParam().line);
    EXPECT_NE(err.message.find("line " + std::to_string(GetParam().line)), std::string::npos)
        << err.message;
    EXPECT_NE(err.message.find(GetParam().mentions), std::string::npos) << err.message;
}

// A day is 86,400,000 ms, so 86400001ms is one too many. 18446744073709552 s times 1000 passes
// 2^64 by 384, and unchecked 64-bit arithmetic would take it for a wait of 384 ms. The number
// after it does not fit 64 bits even before scaling.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyScriptErrors,
    ::testing::Values(BadLine{"press Enter\npress Foo\n", 2, "Foo"}, BadLine{"jump 3\n", 1, "jump"},
                      BadLine{"\n\nwait 3 minutes\n", 3, "wait"}, BadLine{"wait 10\n", 1, "wait"},
                      BadLine{"hold A\n", 1, "hold"}, BadLine{"type \"unterminated\n", 1, "quote"},
                      BadLine{"type no quotes\n", 1, "quotes"},
                      // A character outside code page 437 is named; so is a byte not UTF-8.
                      BadLine{"type \"5 \xE2\x82\xAC\"\n", 1,
                              "type: \"\xE2\x82\xAC\" is not a code page 437 character"},
                      BadLine{"type \"caf\xC3\"\n", 1, "type: the byte '\\xc3' is not UTF-8"},
                      BadLine{"swap AB\n", 1, "swap"}, BadLine{"snap\n", 1, "snap"},
                      BadLine{"press\n", 1, "missing"}, BadLine{"press Enter Esc\n", 1, "Esc"},
                      // Durations past a day are mistakes, and huge ones would overflow.
                      BadLine{"wait 1s\nwait 20000000s\n", 2, "day"},
                      BadLine{"wait 86400001ms\n", 1, "day"}, BadLine{"hold A 86401s\n", 1, "day"},
                      BadLine{"wait 18446744073709552s\n", 1, "wait"},
                      BadLine{"wait 99999999999999999999999ms\n", 1, "wait"}));

TEST(KeyScript, TypeTakesUtf8AndKeepsCodePage437) {
    // Each UTF-8 sequence becomes one byte: é 0x82, Ä 0x8E, ☺ 0x01. The script itself holds a
    // backslash and a t, which the parser turns into a tab.
    const auto parsed = parse_key_script("type \"caf\xC3\xA9 SP\xC3\x84L \xE2\x98\xBA\\t\"\n");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    EXPECT_EQ(std::get<TypeCommand>(std::get<KeyScript>(parsed).lines[0].command).text,
              "caf\x82 SP\x8EL \x01\t");
}

// 0x84 is 132 in decimal, hence the three digits; 0x01 is typed as a single 1 with no leading
// zeros. The null character has no codes, so a caller must test the optional.
TEST(KeyScript, CharactersNoUsKeyHasAreTypedWithAltAndTheKeypad) {
    // Alt down, keypad 1 3 2 each pressed and released, Alt up.
    EXPECT_EQ(type_codes('\x84'),
              (std::vector<uint8_t>{0x38, 0x4F, 0xCF, 0x51, 0xD1, 0x50, 0xD0, 0xB8}));
    EXPECT_EQ(type_codes('\x01'), (std::vector<uint8_t>{0x38, 0x4F, 0xCF, 0xB8}));
    EXPECT_EQ(type_codes('a'), (std::vector<uint8_t>{0x1E, 0x9E}));  // a US key: as before
    EXPECT_EQ(type_codes('\0'), std::nullopt);
}

TEST(KeyScript, ADayIsTheLongestDuration) {
    // The limit itself is allowed, in seconds or milliseconds and for `hold` as for `wait`; one
    // millisecond more is an error in the cases above.
    const auto parsed = parse_key_script("wait 86400s\nhold A 86400000ms\n");
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
    const auto& lines = std::get<KeyScript>(parsed).lines;
    EXPECT_EQ(std::get<WaitCommand>(lines[0].command).duration_ms, 86'400'000u);
    EXPECT_EQ(std::get<PressCommand>(lines[1].command).duration_ms, 86'400'000u);
}

// `code` is the scan code of the press without its prefix; `extended` says that 0xE0 goes before
// it.
struct ChordCase {
    const char* text;
    size_t modifiers;
    uint8_t code;
    bool extended;
};

class Chords : public ::testing::TestWithParam<ChordCase> {};

TEST_P(Chords, Parse) {
    const auto c = parse_chord(GetParam().text);
    ASSERT_TRUE(c.has_value()) << GetParam().text;
    EXPECT_EQ(c->modifiers.size(), GetParam().modifiers);
    EXPECT_EQ(c->key.code, GetParam().code);
    EXPECT_EQ(c->key.extended, GetParam().extended);
}

// A capital alone brings its own Shift, so "Y" has one modifier, but the C in "Ctrl+C" adds none.
// A lone "+" is the shifted key 0x0D and not a separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, Chords,
    ::testing::Values(ChordCase{"y", 0, 0x15, false}, ChordCase{"Y", 1, 0x15, false},
                      ChordCase{"+", 1, 0x0D, false}, ChordCase{"Ctrl+C", 1, 0x2E, false},
                      ChordCase{"ctrl+alt+del", 2, 0x53, true}, ChordCase{"PgDn", 0, 0x51, true},
                      ChordCase{"F12", 0, 0x58, false}, ChordCase{"Shift+Tab", 1, 0x0F, false}));

TEST(KeyScript, ChordCodesReleaseModifiersLast) {
    const auto c = parse_chord("Shift+Up");
    ASSERT_TRUE(c);
    // The modifier goes down before the key and up after it, so Shift covers the whole press. The
    // release bit goes on the last byte only: E0 48 becomes E0 C8, the prefix unchanged.
    EXPECT_EQ(chord_down_codes(*c), (std::vector<uint8_t>{0x2A, 0xE0, 0x48}));
    EXPECT_EQ(chord_up_codes(*c), (std::vector<uint8_t>{0xE0, 0xC8, 0xAA}));
}

}  // namespace
