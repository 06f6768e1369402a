// What tmux says of a pane, read back; which picture protocol the terminal outside it takes;
// and sequences wrapped for tmux's passthrough.
#include "terminal/multiplexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::host::term {
namespace {

TEST(Multiplexer, FoundByTheVariablesTheySet) {
    struct Case {
        std::vector<const char*> env;
        Multiplexer kind;
    };
    const std::vector<Case> cases = {
        {{"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,123,0", nullptr}, Multiplexer::tmux},
        {{"TERM=screen", "STY=42.pts-1.host", nullptr}, Multiplexer::screen},
        {{"TERM=screen-256color", "TMUX=/tmp/s,1,0", "STY=1.x", nullptr}, Multiplexer::tmux},
        {{"TERM=xterm-256color", "TMUX=", nullptr}, Multiplexer::none},
        {{"TERM=xterm-256color", nullptr}, Multiplexer::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(multiplexer_of(c.env.data()), c.kind) << c.env[1];
    }
}

TEST(TmuxPane, AnswersReadBack) {
    const auto on = parse_tmux_pane("1|xterm-kitty|RGB,title|kitty(0.35.0)|3|41|on|bottom\n");
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->passthrough);
    EXPECT_EQ(on->outer_term, "xterm-kitty");
    EXPECT_EQ(on->outer_features, "RGB,title");
    EXPECT_EQ(on->outer_type, "kitty(0.35.0)");
    EXPECT_EQ(on->top, 3);
    EXPECT_EQ(on->left, 41);

    struct Case {
        const char* answer;
        bool passthrough;
        int top;  // counted in the outer terminal: below a status line at the top
    };
    const Case cases[] = {
        {"0|xterm|||0|0|on|bottom", false, 0},
        {"all|xterm|||0|0|off|top", true, 0},
        {"1|xterm|||5|0|on|top", true, 6},
        {"1|xterm|||5|0|3|top", true, 8},
    };
    for (const auto& c : cases) {
        const auto pane = parse_tmux_pane(c.answer);
        ASSERT_TRUE(pane) << c.answer;
        EXPECT_EQ(pane->passthrough, c.passthrough) << c.answer;
        EXPECT_EQ(pane->top, c.top) << c.answer;
    }
    // What is not such an answer (an error, an older tmux that leaves formats it does not
    // know empty, a different count of fields) is none.
    for (const char* bad : {"", "no server running on /tmp/tmux-0/default",
                            "1|xterm|||x|0|on|bottom", "1|xterm||0|0|on|bottom"}) {
        EXPECT_FALSE(parse_tmux_pane(bad)) << bad;
    }
}

TEST(TmuxPane, OuterTerminalsProtocol) {
    struct Case {
        const char* term;
        const char* features;
        const char* type;
        std::optional<PictureProtocol> protocol;
    };
    const Case cases[] = {
        {"xterm-kitty", "", "", PictureProtocol::kitty},
        {"xterm-256color", "", "kitty(0.35.0)", PictureProtocol::kitty},
        {"xterm-ghostty", "", "", PictureProtocol::kitty},
        {"xterm-256color", "", "WezTerm 20240203", PictureProtocol::kitty},
        {"foot", "", "foot(1.16.2)", PictureProtocol::sixel},
        {"xterm-256color", "RGB,sixel,title", "", PictureProtocol::sixel},
        {"xterm-256color", "RGB,sixelish", "XTerm(379)", std::nullopt},
        {"screen", "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        TmuxPane pane;
        pane.outer_term = c.term;
        pane.outer_features = c.features;
        pane.outer_type = c.type;
        EXPECT_EQ(outer_protocol(pane), c.protocol) << c.term << " " << c.type;
    }
}

// Sextants only where the terminal draws them itself: elsewhere a font without them would leave
// holes in the picture.
TEST(TmuxPane, SextantsWhereTheTerminalDrawsThem) {
    struct Case {
        const char* term;
        const char* name;
        bool sextants;
    };
    const Case cases[] = {
        {"xterm-kitty", "", true},
        {"xterm-256color", "kitty(0.35.0)", true},
        {"foot", "", true},
        {"xterm-256color", "WezTerm 20240203", true},
        {"xterm-ghostty", "", true},
        {"xterm-256color", "XTerm(379)", false},
        {"xterm-256color", "", false},
        {"screen-256color", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(draws_sextants(c.term, c.name), c.sextants) << c.term << " " << c.name;
    }
}

// Every ESC inside is doubled, the whole sent as one DCS that tmux unwraps; the picture goes
// where the pane is in the terminal outside.
TEST(TmuxPane, PassthroughWrapsAndPlaces) {
    TmuxPane pane;
    pane.passthrough = true;
    pane.top = 2;
    pane.left = 40;
    const std::string sixel = "\x1bP0;1q#0;2;0;0;0~-\x1b\\";
    EXPECT_EQ(tmux_passthrough(pane, 0, 5, sixel),
              "\x1bPtmux;\x1b\x1b[3;46H\x1b\x1bP0;1q#0;2;0;0;0~-\x1b\x1b\\\x1b\\");
}

}  // namespace
}  // namespace pc::host::term
