// The keyboard path: scan codes through the controller and the BIOS interrupt 9 into key words,
// and the C runtime's reads of them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bios/bios_data.h"
#include "bios/keyboard.h"
#include "common/key_script.h"
#include "core/machine.h"
#include "runtime/conio.h"

namespace {

using pc::Machine;

// Feeds scan codes and lets the machine service the keyboard interrupts they raise.
void feed(Machine& m, const std::vector<uint8_t>& codes) {
    // All the codes are queued before the interrupts are serviced once, so one call can carry
    // several keys. Their words then stay in the BIOS buffer until a test takes them out.
    for (const uint8_t c : codes) m.keyboard_controller().enqueue(c);
    m.service_interrupts();
}

// The release codes follow the press codes in the same list, so modifiers such as Shift are up
// again at the end and one chord does not colour the next one fed to the same machine.
std::vector<uint8_t> chord(const char* text) {
    const auto c = pc::host::parse_chord(text);
    EXPECT_TRUE(c.has_value()) << text;
    auto codes = pc::host::chord_down_codes(*c);
    const auto up = pc::host::chord_up_codes(*c);
    codes.insert(codes.end(), up.begin(), up.end());
    return codes;
}

// The expected word has the scan code in its high byte and the character in its low byte: "a" is
// key 0x1E with character 0x61, so 0x1E61. Keys without a character, such as Up, have a low byte
// of 0.
struct ChordCase {
    const char* chord;
    uint16_t word;
};

class BiosWordTest : public ::testing::TestWithParam<ChordCase> {};

TEST_P(BiosWordTest, ChordGivesTheBiosWord) {
    Machine m;
    feed(m, chord(GetParam().chord));
    const auto word = pc::bios::pop_key(m);
    ASSERT_TRUE(word.has_value()) << GetParam().chord;
    EXPECT_EQ(*word, GetParam().word) << GetParam().chord;
    EXPECT_FALSE(pc::bios::key_available(m)) << "one key, one word";
}

// The high byte is not simply the key's own make code. F1 gives 0x3B, but Shift+F6 gives 0x59 and
// Ctrl+F1 gives 0x5E, and Alt+1 gives 0x78. Up keeps 0x48 with Shift and changes to 0x8D with
// Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Keys, BiosWordTest,
    ::testing::Values(
        ChordCase{"a", 0x1E61}, ChordCase{"A", 0x1E41}, ChordCase{"1", 0x0231},
        ChordCase{"!", 0x0221}, ChordCase{"Enter", 0x1C0D}, ChordCase{"Esc", 0x011B},
        ChordCase{"Backspace", 0x0E08}, ChordCase{"Tab", 0x0F09}, ChordCase{"Space", 0x3920},
        ChordCase{"Ctrl+C", 0x2E03}, ChordCase{"Ctrl+Enter", 0x1C0A}, ChordCase{"Alt+X", 0x2D00},
        ChordCase{"Up", 0x4800}, ChordCase{"Down", 0x5000}, ChordCase{"Left", 0x4B00},
        ChordCase{"Right", 0x4D00}, ChordCase{"Home", 0x4700}, ChordCase{"End", 0x4F00},
        ChordCase{"PgUp", 0x4900}, ChordCase{"PgDn", 0x5100}, ChordCase{"Ins", 0x5200},
        ChordCase{"Del", 0x5300}, ChordCase{"Shift+Up", 0x4800}, ChordCase{"F1", 0x3B00},
        ChordCase{"F10", 0x4400}, ChordCase{"Shift+F6", 0x5900}, ChordCase{"Ctrl+F1", 0x5E00},
        ChordCase{"Alt+F10", 0x7100}, ChordCase{"F11", 0x8500}, ChordCase{"F12", 0x8600},
        ChordCase{"Shift+F12", 0x8800}, ChordCase{"Ctrl+F11", 0x8900}, ChordCase{"Alt+F12", 0x8C00},
        ChordCase{"Ctrl+Up", 0x8D00}, ChordCase{"Alt+1", 0x7800}));

TEST(BiosKeyboard, KeypadDigitsNeedShiftButGreyKeysNeverGiveDigits) {
    Machine m;
    // A release is the make code with bit 7 set: 0x48 becomes 0xC8. The closing 0xAA lets Shift
    // go, so the second feed starts from a clean state and differs only in the 0xE0 prefix that
    // marks a grey key.
    feed(m, {0x2A, 0x48, 0xC8, 0xAA});  // Shift + keypad 8
    EXPECT_EQ(pc::bios::pop_key(m), 0x4838);
    feed(m, {0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xAA});  // Shift + grey up
    EXPECT_EQ(pc::bios::pop_key(m), 0x4800);
}

// Alt held, a number on the numeric keypad, Alt released: that character, scan code 0.
TEST(BiosKeyboard, AltAndANumberOnTheKeypadTypeThatCharacter) {
    struct Case {
        const char* what;
        std::vector<uint8_t> codes;
        // The full list of words in order; an empty list means that the codes must type nothing.
        std::vector<uint16_t> words;
    };
    constexpr uint8_t kAlt = 0x38, kAltUp = 0xB8;
    // Keypad 1, 3, 2, 0 and 5, each pressed and released.
    const std::vector<uint8_t> k1 = {0x4F, 0xCF}, k3 = {0x51, 0xD1}, k2 = {0x50, 0xD0},
                               k0 = {0x52, 0xD2}, k5 = {0x4C, 0xCC};
    const auto keys = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Digits build a decimal number whose low eight bits become the character when Alt goes up:
    // 320 - 256 = 64, so 0x0040. In the last case Alt+X yields its own word at once and drops the
    // 1 typed before it, so the 2 gives 0x0002 and not 12 (0x000C).
    const Case cases[] = {
        {"132 is \x84", keys({{kAlt}, k1, k3, k2, {kAltUp}}), {0x0084}},
        {"65 is A", keys({{kAlt}, {0x4D, 0xCD}, k5, {kAltUp}}), {0x0041}},
        {"the number is taken mod 256", keys({{kAlt}, k3, k2, k0, {kAltUp}}), {0x0040}},
        {"a leading zero changes nothing", keys({{kAlt}, k0, k5, {kAltUp}}), {0x0005}},
        {"each Alt its own number",
         keys({{kAlt}, k5, {kAltUp}, {kAlt}, k2, {kAltUp}}),
         {0x0005, 0x0002}},
        {"no number, no character", {kAlt, kAltUp}, {}},
        {"0 types nothing, as on a PC", keys({{kAlt}, k0, {kAltUp}}), {}},
        // Grey keys are no keypad digits, and another key starts the number again.
        {"grey keys", keys({{kAlt, 0xE0, 0x50, 0xE0, 0xD0, kAltUp}}), {0xA000}},
        {"another key between", keys({{kAlt}, k1, {0x2D, 0xAD}, k2, {kAltUp}}), {0x2D00, 0x0002}},
    };
    // Each case has a new machine, so neither a half-typed number nor a held Alt can leak into the
    // next. The buffer is drained to the end so that a surplus word fails the comparison too.
    for (const Case& c : cases) {
        Machine m;
        feed(m, c.codes);
        std::vector<uint16_t> words;
        while (const auto word = pc::bios::pop_key(m)) words.push_back(*word);
        EXPECT_EQ(words, c.words) << c.what;
    }
}

TEST(BiosKeyboard, ReleasesAndShiftKeysGiveNoWords) {
    Machine m;
    // Shift, Ctrl and Alt are each pressed and released alone; the final 0x9E is the release of a
    // letter key that was not pressed before.
    feed(m, {0x2A, 0xAA, 0x1D, 0x9D, 0x38, 0xB8, 0x9E});
    EXPECT_FALSE(pc::bios::key_available(m));
}

TEST(BiosKeyboard, KeysBeyondAFullBufferWaitInTheControllerInOrder) {
    // A paste of 40 letters: 15 fit the buffer (16 slots, one kept free to tell full from
    // empty); the rest come in as the program reads, none lost, none out of turn.
    Machine m;
    std::vector<uint8_t> codes;
    for (int i = 0; i < 40; ++i) {
        // The index wraps after z, so 40 letters are a to z followed by a to n. Each adds a press
        // and a release, 80 codes in all.
        const auto key = pc::key_for_char(static_cast<char>('a' + i % 26));
        ASSERT_TRUE(key.has_value());
        codes.push_back(key->key.code);
        codes.push_back(static_cast<uint8_t>(key->key.code | 0x80));
    }
    feed(m, codes);
    int buffered = 0;
    // Counts the waiting words from the BIOS data area without removing one. Each word takes two
    // bytes, the head wraps from the buffer's end to its first slot, and head equal to tail means
    // empty.
    for (uint16_t head = m.memory().read16(pc::bda::kKeyBufferHead);
         head != m.memory().read16(pc::bda::kKeyBufferTail);
         head = head + 2 >= pc::bda::kKeyBufferEnd ? pc::bda::kKeyBufferFirst : head + 2) {
        ++buffered;
    }
    EXPECT_EQ(buffered, 15);
    std::string typed;
    // The other 25 letters have to come out of the controller during these reads. The low byte of
    // each word is the character.
    for (int i = 0; i < 40; ++i) typed += static_cast<char>(m.read_key() & 0xFF);
    EXPECT_EQ(typed, "abcdefghijklmnopqrstuvwxyzabcdefghijklmn");
}

// What a host's own layout typed with a key: the scan code is the key's position, the
// character the layout's.
struct TypedCase {
    const char* what;
    std::vector<uint8_t> before;  // keys already down
    uint8_t make;
    bool grey;
    // Has three meanings: of(c) names the character, none() says that the key types nothing, and a
    // default value leaves the choice to the US table.
    pc::TypedChar typed;
    // Empty when no word may appear; the test then compares two empty optionals.
    std::optional<uint16_t> word;
};

class TypedCharTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharTest, TheLayoutsCharacterGoesWithTheKeysScanCode) {
    const TypedCase& c = GetParam();
    Machine m;
    feed(m, c.before);
    const auto make = c.grey ? pc::make_codes(pc::grey(c.make)) : pc::make_codes(pc::plain(c.make));
    // The character is queued together with the key's make codes, and the release follows before
    // anything is serviced, so the pairing has to survive the wait in the controller.
    m.keyboard_controller().enqueue_typed(make, c.typed);
    m.keyboard_controller().enqueue(static_cast<uint8_t>(c.make | 0x80));
    m.service_interrupts();
    EXPECT_EQ(pc::bios::pop_key(m), c.word) << c.what;
    EXPECT_FALSE(pc::bios::key_available(m)) << c.what;
}

// With Ctrl, a layout letter is reduced to its place in the alphabet: z is 26, so key 0x15 gives
// 0x151A. 0x81 is no such letter, so key 0x1A falls back to the US Ctrl+[ word, 0x1A1B. In the
// Caps Lock case the lock is on, yet the small a stays as typed.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TypedCharTest,
    ::testing::Values(
        TypedCase{"German Z, where the US keyboard has Y",
                  {},
                  0x15,
                  false,
                  pc::TypedChar::of('z'),
                  0x157A},
        TypedCase{"German Shift+Y", {0x2A}, 0x2C, false, pc::TypedChar::of('Y'), 0x2C59},
        TypedCase{"German a umlaut", {}, 0x28, false, pc::TypedChar::of(0x84), 0x2884},
        TypedCase{"AltGr+Q types @", {0xE0, 0x38}, 0x10, false, pc::TypedChar::of('@'), 0x1040},
        TypedCase{"Caps Lock is the layout's to apply",
                  {0x3A, 0xBA},
                  0x1E,
                  false,
                  pc::TypedChar::of('a'),
                  0x1E61},
        TypedCase{"a dead key types nothing", {}, 0x29, false, pc::TypedChar::none(), std::nullopt},
        TypedCase{"nothing said: the US table", {0x1D}, 0x2E, false, pc::TypedChar{}, 0x2E03},
        // Ctrl with the layout's letter, as a country's keyboard driver gives it.
        TypedCase{"German Ctrl+Z, where the US keyboard has Y",
                  {0x1D},
                  0x15,
                  false,
                  pc::TypedChar::of('z'),
                  0x151A},
        TypedCase{"French Ctrl+Shift+A, where the US keyboard has Q",
                  {0x1D, 0x2A},
                  0x10,
                  false,
                  pc::TypedChar::of('A'),
                  0x1001},
        TypedCase{"Ctrl with no letter: the word of the key's place",
                  {0x1D},
                  0x1A,
                  false,
                  pc::TypedChar::of(0x81),
                  0x1A1B},
        TypedCase{"the keypad keeps the BIOS's Num Lock",
                  {},
                  0x48,
                  false,
                  pc::TypedChar::of('8'),
                  0x4800},
        TypedCase{"a grey key keeps its word", {}, 0x48, true, pc::TypedChar::none(), 0x4800}));

// Nothing services the interrupts here, so read_key has to bring the queued input in by itself.
// The character without a key arrives with scan code 0, hence 0x0084.
TEST(BiosKeyboard, ACharacterWithNoKeyKeepsItsTurnAmongKeys) {
    Machine m;
    auto& kbc = m.keyboard_controller();
    kbc.enqueue(std::vector<uint8_t>{0x1E, 0x9E});  // a
    kbc.enqueue_character(0x84);                    // a umlaut from an input method
    kbc.enqueue(std::vector<uint8_t>{0x30, 0xB0});  // b
    EXPECT_EQ(m.read_key(), 0x1E61);
    EXPECT_EQ(m.read_key(), 0x0084);
    EXPECT_EQ(m.read_key(), 0x3062);
}

TEST(BiosKeyboard, EveryScanCodeIsAcknowledgedAndEnded) {
    Machine m;
    feed(m, {0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8});
    // Prefix bytes count as codes of their own: two for the letter and four for the grey key make
    // six. An interrupt left in service at the controller chip would hold back later keyboard
    // interrupts.
    EXPECT_EQ(m.keyboard_controller().acknowledge_pulses(), 6u);
    EXPECT_EQ(m.pic().in_service(), 0) << "each interrupt sent its end of interrupt";
}

// A word with a low byte of 0 is split: getch returns 0 first and keeps the scan code for the next
// call, so F1 (0x3B00) reads as 0 and then 0x3B. Ctrl+C comes through as the plain character 3.
TEST(Getch, ExtendedKeysComeInTwoCalls) {
    Machine m;
    feed(m, chord("F1"));
    feed(m, chord("Up"));
    feed(m, chord("x"));
    feed(m, chord("Ctrl+C"));
    EXPECT_EQ(pc::conio::getch(m), 0);
    EXPECT_EQ(pc::conio::getch(m), 0x3B);
    EXPECT_EQ(pc::conio::getch(m), 0);
    EXPECT_EQ(pc::conio::getch(m), 0x48);
    EXPECT_EQ(pc::conio::getch(m), 'x');
    EXPECT_EQ(pc::conio::getch(m), 3);
}

TEST(Getch, WaitingWithNoKeyboardStopsTheRun) {
    Machine m;
    // No key is queued and nothing could supply one, so the wait has to end in an exception;
    // otherwise the test would hang.
    EXPECT_THROW(pc::conio::getch(m), pc::MachineStop);
}

// Function 1 looks at the next word and returns 0 when there is none; function 0 removes it. The
// last peek proves that the read emptied the buffer.
TEST(Bioskey, PeekLeavesTheKeyAndReadTakesIt) {
    Machine m;
    EXPECT_EQ(pc::conio::bioskey(m, 1), 0);
    feed(m, chord("b"));
    EXPECT_EQ(pc::conio::bioskey(m, 1), 0x3062);
    EXPECT_EQ(pc::conio::bioskey(m, 0), 0x3062);
    EXPECT_EQ(pc::conio::bioskey(m, 1), 0);
}

}  // namespace
