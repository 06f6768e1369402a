// The pieces of the terminal's graphics mode and of keys for programs that poll: what the
// terminal answers, which protocol is chosen, where the picture goes, kitty key events, and how
// long a reported press stays down.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "launcher/display_choice.h"
#include "terminal/held_keys.h"
#include "terminal/kitty_keys.h"
#include "terminal/picture_placement.h"
#include "terminal/protocol_choice.h"
#include "terminal/terminal_answers.h"

namespace pc::host::term {
namespace {

using Codes = std::vector<uint8_t>;
constexpr uint8_t kE0 = 0xE0;

TEST(TerminalAnswers, ReadsWhatEachTerminalSays) {
    struct Case {
        std::string reply;
        bool complete, sixel, kitty_graphics, kitty_keyboard;
        int width, height;
    };
    const std::vector<Case> cases = {
        // xterm -ti vt340: sixel among its attributes, its pixels, no kitty.
        {"\x1b[4;520;800t\x1b[?63;1;2;4;6;9;15;22c", true, true, false, false, 800, 520},
        // kitty: both of its protocols, then the attributes without sixel.
        {"\x1b_Gi=31;OK\x1b\\\x1b[?1u\x1b[4;700;900t\x1b[?62;c", true, false, true, true, 900, 700},
        // A kitty graphics error is no support.
        {"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", true, false, false, false, 0, 0},
        // A plain terminal: only the attributes; a 4 as the class is not a feature.
        {"\x1b[?4;2c", true, false, false, false, 0, 0},
        // Keys typed meanwhile are skipped; nothing ends the batch yet.
        {"abc\x1b[4;520;800t", false, false, false, false, 800, 520},
        // A reply cut short is not read past its end.
        {"\x1b[?63;4", false, false, false, false, 0, 0},
        // A zero pixel size is no size.
        {"\x1b[4;0;0t\x1b[?1;2c", true, false, false, false, 0, 0},
        // Sizes too large for an int are no size either.
        {"\x1b[4;99999999999;99999999999t\x1b[?1;2c", true, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reply));
        const TerminalAnswers a = parse_terminal_answers(c.reply);
        EXPECT_EQ(a.complete, c.complete);
        EXPECT_EQ(a.sixel, c.sixel);
        EXPECT_EQ(a.kitty_graphics, c.kitty_graphics);
        EXPECT_EQ(a.kitty_keyboard, c.kitty_keyboard);
        EXPECT_EQ(a.text_width_px, c.width);
        EXPECT_EQ(a.text_height_px, c.height);
    }
}

// Keys typed while the terminal was asked are not answers: they are kept, in order, for the
// program; the device class tells a VT100 (tmux, screen) from a VT220 or later.
TEST(TerminalAnswers, KeysTypedMeanwhileAreKept) {
    struct Case {
        std::string reply;
        std::string typed;
        int device_class;
    };
    const std::vector<Case> cases = {
        {"\r\x1b[4;520;800t\x1b[?63;4c", "\r", 63},
        {"y\x1b[A\x1b[?1;2cn", "y\x1b[An", 1},
        {"\x1b[?62;c\x1b[1;5D", "\x1b[1;5D", 62},
        // A key's sequence cut short at the end is kept whole for the program to decode.
        {"\x1b[?6c\x1b[", "\x1b[", 6},
        {"\x1bx\x1b_Gi=31;OK\x1b\\\x1b[?62c", "\x1bx", 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reply));
        std::string typed;
        const TerminalAnswers a = parse_terminal_answers(c.reply, &typed);
        EXPECT_TRUE(a.complete);
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(a.device_class, c.device_class);
    }
}

TEST(PictureProtocol, EnvironmentFirstThenTheAnswers) {
    struct Case {
        std::vector<const char*> env;
        bool sixel_answer, kitty_answer;
        PictureProtocol expected;
    };
    const std::vector<Case> cases = {
        {{"TERM=xterm-kitty"}, false, false, PictureProtocol::kitty},
        {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, true, false, PictureProtocol::kitty},
        {{"TERM=xterm-ghostty"}, false, false, PictureProtocol::kitty},
        {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, false, false, PictureProtocol::iterm2},
        {{"TERM=xterm-256color"}, true, false, PictureProtocol::sixel},
        {{"TERM=xterm-256color"}, true, true, PictureProtocol::kitty},
        {{"TERM=xterm-256color"}, false, false, PictureProtocol::symbols},
        // Inside screen or tmux the outer terminal's variables say nothing of what passes.
        {{"TERM=screen-256color", "KITTY_WINDOW_ID=1"}, false, false, PictureProtocol::symbols},
        {{"TERM=tmux-256color", "TERM_PROGRAM=iTerm.app"}, true, false, PictureProtocol::sixel},
        {{}, false, false, PictureProtocol::symbols},
    };
    for (const Case& c : cases) {
        std::vector<const char*> envp = c.env;
        envp.push_back(nullptr);
        SCOPED_TRACE(c.env.empty() ? "(empty)" : c.env.back());
        TerminalAnswers answers;
        answers.sixel = c.sixel_answer;
        answers.kitty_graphics = c.kitty_answer;
        EXPECT_EQ(choose_protocol(environment_of(envp.data()), answers), c.expected);
    }
    for (const char* name : {"sixel", "kitty", "iterm2", "symbols"}) {
        const auto p = protocol_by_name(name);
        ASSERT_TRUE(p.has_value()) << name;
        EXPECT_EQ(protocol_name(*p), name);
    }
    EXPECT_FALSE(protocol_by_name("auto").has_value());
    EXPECT_FALSE(protocol_by_name("Sixel").has_value());
}

TEST(PicturePlacement, FourByThreeAboveTheLastLineCentred) {
    struct Case {
        TerminalSize size;
        int width_px, height_px;  // of the picture
    };
    const std::vector<Case> cases = {
        // 10 x 20 cells: 26 rows (520 pixels) make 693 pixels across, 69 columns.
        {{80, 27, 800, 540}, 690, 520},
        // A wide terminal: the height decides (980 * 4 / 3 = 1306.7, to whole 8-pixel cells).
        {{200, 50, 1600, 1000}, 1304, 980},
        // A narrow one: the width decides.
        {{40, 50, 400, 1000}, 400, 300},
        // Pixels unknown: cells are taken as 10 x 20.
        {{80, 25, 0, 0}, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
        const PicturePlacement p = place_picture(c.size);
        EXPECT_EQ(static_cast<int>(p.width_px()), c.width_px);
        EXPECT_EQ(static_cast<int>(p.height_px()), c.height_px);
        EXPECT_LE(p.rows, c.size.rows - 1);
        EXPECT_EQ(p.column, (c.size.columns - p.columns) / 2);
    }
    // A terminal of one line still gets a cell.
    const PicturePlacement tiny = place_picture({1, 1, 0, 0});
    EXPECT_EQ(tiny.columns, 1);
    EXPECT_EQ(tiny.rows, 1);
}

// Whatever a terminal reports, the picture stays within four times the EGA's lines (4:3) and
// inside the terminal, and nothing overflows on the way.
TEST(PicturePlacement, SizesFromTheTerminalAreBounded) {
    constexpr int kMost = std::numeric_limits<int>::max();
    const std::vector<TerminalSize> cases = {
        {80, 27, kMost, kMost},  // an answer of 2147483647 pixels each way
        {80, 27, 65535, 65535},  // the kernel's largest window at an ordinary size
        {80, 27, 29999, 99999},  // cells far taller than wide
        {80, 27, 80, 27},        // cells of one pixel
        {1000, 1000, 0, 0},      // many cells, pixels unknown
        {1000, 1000, 8000, 16000},
        {65535, 65535, 65535, 65535},
        {1, 1, kMost, kMost},
        {-5, -5, -1, -1},
        {0, 0, 0, 0},
    };
    for (const TerminalSize& size : cases) {
        SCOPED_TRACE(testing::Message() << size.columns << "x" << size.rows << " cells, "
                                        << size.width_px << "x" << size.height_px << " pixels");
        const PicturePlacement p = place_picture(size);
        EXPECT_GE(p.rows, 1);
        EXPECT_GE(p.columns, 1);
        EXPECT_LE(p.height_px(), 1400u);
        EXPECT_LE(p.width_px(), 1867u + static_cast<size_t>(p.cell_width));  // whole cells
        EXPECT_LE(p.columns, std::max(size.columns, 1));
        EXPECT_LE(p.rows, std::max(size.rows - 1, 1));
        EXPECT_GE(p.column, 0);
    }
    // Cells of a size no font has are taken as unknown: the usual 10 x 20.
    const PicturePlacement odd = place_picture({80, 27, 65535, 65535});
    EXPECT_EQ(odd.cell_width, 10);
    EXPECT_EQ(odd.cell_height, 20);
}

TEST(PicturePlacement, NearestScalingKeepsColoursExact) {
    Image source{
        4,
        2,
        {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}, {8, 8, 8}}};
    Image out;
    scale_nearest(source, 8, 3, out);
    ASSERT_EQ(out.pixels.size(), 24u);
    // Each source pixel twice across; rows 0, (1 or 0), 1 down.
    EXPECT_EQ(out.pixels[0].r, 1);
    EXPECT_EQ(out.pixels[1].r, 1);
    EXPECT_EQ(out.pixels[2].r, 2);
    EXPECT_EQ(out.pixels[7].r, 4);
    EXPECT_EQ(out.pixels[16].r, 5);
    EXPECT_EQ(out.pixels[23].r, 8);
    for (const Rgb& p : out.pixels) EXPECT_TRUE(p.r >= 1 && p.r <= 8);
}

TEST(KittyKeys, EventsBecomeMakeAndBreakCodes) {
    struct Case {
        const char* bytes;
        Codes codes;  // make codes for press and repeat, break codes for release; empty: no key
        KeyEventType type;
        uint8_t mods;
        size_t consumed;
    };
    const std::vector<Case> cases = {
        {"\x1b[1;1:1C", {kE0, 0x4D}, KeyEventType::press, 0, 8},
        {"\x1b[1;1:2C", {kE0, 0x4D}, KeyEventType::repeat, 0, 8},
        {"\x1b[1;1:3C", {kE0, 0xCD}, KeyEventType::release, 0, 8},
        {"\x1b[A", {kE0, 0x48}, KeyEventType::press, 0, 3},
        {"\x1b[1;5:3B", {kE0, 0xD0}, KeyEventType::release, mod::kCtrl, 8},
        {"\x1b[13u", {0x1C}, KeyEventType::press, 0, 5},
        {"\x1b[13;1:3u", {0x9C}, KeyEventType::release, 0, 9},
        {"\x1b[32u", {0x39}, KeyEventType::press, 0, 5},
        {"\x1b[97;2u", {0x1E}, KeyEventType::press, mod::kShift, 7},
        {"\x1b[97:65;2;65u", {0x1E}, KeyEventType::press, mod::kShift, 13},
        {"\x1b[27u", {0x01}, KeyEventType::press, 0, 5},
        {"\x1b[57441u", {0x2A}, KeyEventType::press, 0, 8},
        {"\x1b[57442;5:3u", {0x9D}, KeyEventType::release, mod::kCtrl, 12},
        {"\x1b[57448u", {kE0, 0x1D}, KeyEventType::press, 0, 8},
        {"\x1b[57417u", {0x4B}, KeyEventType::press, 0, 8},
        {"\x1b[57414u", {kE0, 0x1C}, KeyEventType::press, 0, 8},
        {"\x1b[2~", {kE0, 0x52}, KeyEventType::press, 0, 4},
        {"\x1b[6;1:3~", {kE0, 0xD1}, KeyEventType::release, 0, 8},
        {"\x1b[15~", {0x3F}, KeyEventType::press, 0, 5},
        {"\x1b[24~", {0x58}, KeyEventType::press, 0, 5},
        {"\x1b[P", {0x3B}, KeyEventType::press, 0, 3},
        // Keys a PC keyboard has no key for, and answers to queries: consumed, no key.
        {"\x1b[57376u", {}, KeyEventType::press, 0, 8},
        {"\x1b[?1u", {}, KeyEventType::press, 0, 5},
        // Incomplete: wait for the rest.
        {"\x1b[1;1:", {}, KeyEventType::press, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const KittyDecode d = decode_kitty_key(c.bytes);
        EXPECT_EQ(d.consumed, c.consumed);
        if (c.codes.empty()) {
            EXPECT_FALSE(d.event.has_value());
            continue;
        }
        ASSERT_TRUE(d.event.has_value());
        EXPECT_EQ(d.event->type, c.type);
        EXPECT_EQ(d.event->mods, c.mods);
        const Codes codes =
            c.type == KeyEventType::release ? break_codes(d.event->key) : make_codes(d.event->key);
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_TRUE(decode_kitty_key("\x1b[57441u").event->modifier);
    EXPECT_FALSE(decode_kitty_key("\x1b[97u").event->modifier);
}

constexpr MachineTime ms(uint64_t n) {
    return n * kPitHz / 1000;
}

TEST(HeldKeys, APressStaysDownUntilItsRepeatsStop) {
    const HostKey right{*key_by_name("Right"), 0};
    HeldKeys held;
    EXPECT_EQ(held.press(right, ms(1000)), (Codes{kE0, 0x4D}));
    EXPECT_EQ(held.next_release(), ms(1000 + kTapMs));
    EXPECT_TRUE(held.release_due(ms(1000 + kTapMs) - 1).empty());
    // Auto-repeat every 33 ms: the key stays down, repeating its make code as a PC's does.
    uint64_t last = 0;
    for (uint64_t t = 1033; t <= 1500; t += 33) {
        EXPECT_EQ(held.press(right, ms(t)), (Codes{kE0, 0x4D}));
        EXPECT_TRUE(held.release_due(ms(t) + ms(kTapMs) - 1).empty());
        last = t;
    }
    EXPECT_EQ(held.release_due(ms(last) + ms(kTapMs)), (Codes{kE0, 0xCD}));
    EXPECT_FALSE(held.any_down());
    EXPECT_EQ(held.next_release(), 0u);
}

TEST(HeldKeys, ModifiersGoDownAroundTheKeyAndUpAfterIt) {
    const HostKey shift_tab{*key_by_name("Tab"), mod::kShift};
    HeldKeys held;
    EXPECT_EQ(held.press(shift_tab, 0), (Codes{0x2A, 0x0F}));
    EXPECT_EQ(held.release_all(), (Codes{0x8F, 0xAA}));
    EXPECT_TRUE(held.release_due(ms(1000)).empty());
}

TEST(HeldKeys, RealReleasesWaitForTheLeastTimeDown) {
    const ScanKey right = *key_by_name("Right");
    HeldKeys held;
    // Released at once (or arriving with its press): goes up kTapMs after it went down.
    EXPECT_EQ(held.key_down(right, ms(100)), (Codes{kE0, 0x4D}));
    EXPECT_TRUE(held.key_up(right, ms(101)).empty());
    EXPECT_EQ(held.next_release(), ms(100 + kTapMs));
    EXPECT_EQ(held.release_due(ms(100 + kTapMs)), (Codes{kE0, 0xCD}));
    // Held longer than that: goes up when released, and no later.
    EXPECT_EQ(held.key_down(right, ms(1000)), (Codes{kE0, 0x4D}));
    EXPECT_EQ(held.next_release(), 0u) << "held until its release comes";
    EXPECT_EQ(held.key_up(right, ms(2000)), (Codes{kE0, 0xCD}));
    EXPECT_FALSE(held.any_down());
    // Down again before a postponed release: it stays down.
    held.key_down(right, ms(3000));
    held.key_up(right, ms(3010));
    held.key_down(right, ms(3020));
    EXPECT_TRUE(held.release_due(ms(3000 + kTapMs)).empty());
    EXPECT_EQ(held.key_up(right, ms(3500)), (Codes{kE0, 0xCD}));
}

// Typed before the program could look: down until the program has taken its ticks, however
// long that takes on the clock, and then up at the first look after them.
TEST(HeldKeys, AKeyTypedAheadStaysDownForTheProgramsTicks) {
    const HostKey enter{*key_by_name("Enter"), 0};
    const HostKey shift_tab{*key_by_name("Tab"), mod::kShift};
    HeldKeys held;
    EXPECT_EQ(held.press_typed_ahead(enter, 40), (Codes{0x1C}));
    EXPECT_EQ(held.press_typed_ahead(shift_tab, 41), (Codes{0x2A, 0x0F}));
    EXPECT_EQ(held.next_release(), 0u) << "no time of its own wakes a wait";
    EXPECT_TRUE(held.release_due(ms(60'000)).empty()) << "the clock alone does not let it go";
    // An auto-repeat meanwhile keeps it down, and does not shorten its ticks.
    EXPECT_EQ(held.press(enter, ms(100)), (Codes{0x1C}));
    EXPECT_TRUE(held.release_due(ms(60'000)).empty());
    EXPECT_TRUE(held.release_typed_ahead(40 + kTypedAheadTicks - 1).empty());
    EXPECT_EQ(held.release_typed_ahead(40 + kTypedAheadTicks), (Codes{0x9C}));
    EXPECT_TRUE(held.any_down());
    EXPECT_EQ(held.release_typed_ahead(41 + kTypedAheadTicks), (Codes{0x8F, 0xAA}));
    EXPECT_FALSE(held.any_down());
}

TEST(DisplayChoice, WindowThenTerminalThenNowhere) {
    EXPECT_EQ(choose_graphics_display(true, true), Display::window);
    EXPECT_EQ(choose_graphics_display(true, false), Display::window);
    EXPECT_EQ(choose_graphics_display(false, true), Display::terminal);
    EXPECT_FALSE(choose_graphics_display(false, false).has_value());
    EXPECT_NE(no_display_message().find("--display headless"), std::string::npos);
}

}  // namespace
}  // namespace pc::host::term
