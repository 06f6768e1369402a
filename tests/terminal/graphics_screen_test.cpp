// When the terminal's picture is sent: only when the screen changed, never more often than the
// frame rate allows (a change that comes sooner is sent once its time comes), and taken away
// again when the program leaves graphics mode.
#include "terminal/graphics_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "core/machine.h"
#include "hw/ega.h"

namespace pc::host::term {
namespace {

class GraphicsScreenTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(pipe_, O_NONBLOCK), 0);
        Regs r;
        r.ax = 0x10;  // set video mode 10h
        m.int86(0x10, r);
    }
    void TearDown() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    // What the screen wrote since last asked.
    std::string sent() {
        std::string out;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(pipe_[0], buffer, sizeof buffer)) > 0) {
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }
    void draw(uint8_t byte) { m.ega().plane(0)[80 * 100 + 40] = byte; }

    static constexpr MachineTime kPeriod = kPitHz / kFramesPerSecond;
    int pipe_[2] = {-1, -1};
    Machine m;
    TerminalProbe probe{-1, -1};  // never asked: the protocol is given
};

TEST_F(GraphicsScreenTest, SendsChangesOnlyAndAtMostAtTheFrameRate) {
    GraphicsScreen screen(pipe_[1], PictureProtocol::sixel, probe);
    screen.show(m, 1000);
    EXPECT_NE(sent().find("\x1bP"), std::string::npos) << "the first picture";
    screen.show(m, 1000 + 10 * kPeriod);
    EXPECT_EQ(sent(), "") << "unchanged";

    // A change soon after the last picture waits for its time.
    draw(0xFF);
    screen.show(m, 1000 + 10 * kPeriod + 1);
    EXPECT_NE(sent(), "");
    draw(0x0F);
    screen.show(m, 1000 + 10 * kPeriod + kPeriod / 2);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(screen.due_at(), 1000 + 11 * kPeriod + 1);
    screen.show(m, screen.due_at());
    EXPECT_NE(sent().find("\x1bP"), std::string::npos);
    EXPECT_EQ(screen.due_at(), 0u);

    // A change undone before its time sends nothing.
    draw(0x00);
    screen.show(m, 1000 + 11 * kPeriod + 2);
    draw(0x0F);
    screen.show(m, 1000 + 13 * kPeriod);
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(screen.due_at(), 0u);

    // The palette is part of the picture.
    m.video().palette[1] ^= 0x3F;
    screen.show(m, 1000 + 14 * kPeriod);
    EXPECT_NE(sent(), "");
}

TEST_F(GraphicsScreenTest, LeavingTakesThePictureAway) {
    struct Case {
        PictureProtocol protocol;
        const char* removes;  // what must be sent on leaving
    };
    const Case cases[] = {
        {PictureProtocol::kitty, "\x1b_Ga=d,d=A"},
        {PictureProtocol::sixel, "\x1b[2J"},
        {PictureProtocol::symbols, "\x1b[2J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(protocol_name(c.protocol)));
        GraphicsScreen screen(pipe_[1], c.protocol, probe);
        screen.show(m, 0);
        sent();
        EXPECT_TRUE(screen.showing());
        EXPECT_TRUE(screen.leave());
        EXPECT_NE(sent().find(c.removes), std::string::npos);
        EXPECT_FALSE(screen.showing());
        // The next picture is drawn whole, though nothing changed.
        screen.show(m, kPeriod);
        EXPECT_NE(sent(), "");
    }
}

// A picture the protocol cannot make (its library failed) is not sent as nothing: the screen
// shows it in symbols from then on, and a line says why.
TEST_F(GraphicsScreenTest, APictureThatCannotBeMadeIsDrawnInSymbols) {
    for (const PictureProtocol protocol : {PictureProtocol::sixel, PictureProtocol::kitty}) {
        SCOPED_TRACE(std::string(protocol_name(protocol)));
        draw(0x00);
        GraphicsScreen screen(pipe_[1], protocol, probe);
        int calls = 0;
        screen.set_encoder([&](PictureProtocol, const Image&) {
            ++calls;
            return std::string();
        });
        screen.show(m, 0);
        const std::string first = sent();
        EXPECT_EQ(calls, 1);
        // Symbols: each row of cells placed and coloured.
        EXPECT_NE(first.find("\x1b[2;"), std::string::npos) << "no rows of symbols";
        EXPECT_NE(first.find("\x1b[38;"), std::string::npos) << "no colours";
        EXPECT_NE(first.find("could not be made"), std::string::npos);
        EXPECT_NE(screen.trouble().find(protocol_name(protocol)), std::string::npos);
        // The protocol is not tried again for the next picture.
        draw(0xFF);
        screen.show(m, kPeriod);
        EXPECT_NE(sent().find("\x1b[38;"), std::string::npos);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(screen.remove_sequence(), "");
    }
}

// Symbols are UTF-8 block elements only where the locale is UTF-8; elsewhere (LC_ALL=C) ASCII.
TEST_F(GraphicsScreenTest, SymbolsFollowTheLocale) {
    struct Case {
        const char* locale;
        bool utf8;
    };
    for (const Case c : {Case{"C", false}, Case{"C.UTF-8", true}}) {
        SCOPED_TRACE(c.locale);
        ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr);
        for (size_t i = 0; i < 640 * 350 / 8; i += 3) m.ega().plane(2)[i] = 0xF0;
        GraphicsScreen screen(pipe_[1], PictureProtocol::symbols, probe);
        screen.show(m, 0);
        const std::string bytes = sent();
        std::setlocale(LC_ALL, "C");
        const bool high = std::any_of(bytes.begin(), bytes.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 0x80;
        });
        EXPECT_EQ(high, c.utf8);
        EXPECT_NE(bytes.find("\x1b[38;"), std::string::npos);
    }
}

}  // namespace
}  // namespace pc::host::term
