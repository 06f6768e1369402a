// The headless front-end: a virtual clock, the script as a timeline, and how runs stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/machine.h"
#include "files/dumps.h"
#include "headless/headless_frontend.h"
#include "runtime/conio.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using pc::Machine;
using pc::host::HeadlessFrontend;

// std::get throws if the text did not parse, so a mistyped script fails its test instead of
// running as an empty one. `dir` is where a `snap` line puts its file.
HeadlessFrontend frontend_for(const char* script, std::filesystem::path dir = {}) {
    auto parsed = pc::host::parse_key_script(script);
    return HeadlessFrontend(std::get<pc::host::KeyScript>(std::move(parsed)), std::move(dir),
                            pc::host::dump_screen);
}

struct Outcome {
    int code = 0;
    std::string reason;
};

// A MachineStop becomes an ordinary result; `reason` stays empty when the program returned by
// itself. Programs below that loop for ever end only through such a stop, and their `return 0`
// just gives the lambda its int type.
Outcome run_program(Machine& m, const pc::Program& program) {
    try {
        return Outcome{m.run(program), {}};
    } catch (const pc::MachineStop& stop) {
        return Outcome{stop.code, stop.reason};
    }
}

TEST(Headless, TypedKeysArriveInOrderAndTheScriptEndStopsAKeyWait) {
    Machine m;
    auto fe = frontend_for("type \"Hi!\"\npress Enter\n");
    m.attach(&fe);
    std::vector<uint16_t> words;
    const Outcome r = run_program(m, [&](Machine& mm) {
        for (;;) words.push_back(static_cast<uint16_t>(pc::conio::bioskey(mm, 0)));
        return 0;
    });
    EXPECT_EQ(r.code, 124);
    EXPECT_NE(r.reason.find("waits for a key"), std::string::npos) << r.reason;
    // High byte scan code, low byte character: 0x2348 is key 0x23 with 'H' (0x48). '!' is 0x0221,
    // the 1 key with Shift, and Shift itself gives no word.
    EXPECT_EQ(words, (std::vector<uint16_t>{0x2348, 0x1769, 0x0221, 0x1C0D}));
}

// A script is a US keyboard: what no US key types comes as a PC types it, Alt and the number on
// the numeric keypad, and the BIOS gives the character with scan code 0.
TEST(Headless, CodePage437CharactersAreTypedWithAltAndTheKeypad) {
    struct Case {
        const char* script;
        std::vector<uint16_t> words;
    };
    // The scripts are UTF-8 but the words carry code page 437: \xc3\x84 must come out as 0x8E,
    // while S, P and L around it keep their own scan codes.
    const Case cases[] = {
        {"type \"SP\xc3\x84L\"\n", {0x1F53, 0x1950, 0x008E, 0x264C}},           // SPÄL
        {"type \"\xc3\xa4\xc3\x9f\xe2\x98\xba\"\n", {0x0084, 0x00E1, 0x0001}},  // ä ß ☺
        // The same by hand: Alt held, keypad 1, 3 and 2, Alt released.
        {"down Alt\npress Keypad1\npress Keypad3\npress Keypad2\nup Alt\n", {0x0084}},
    };
    for (const Case& c : cases) {
        Machine m;
        auto fe = frontend_for(c.script);
        m.attach(&fe);
        std::vector<uint16_t> words;
        run_program(m, [&](Machine& mm) {
            for (;;) words.push_back(static_cast<uint16_t>(pc::conio::bioskey(mm, 0)));
            return 0;
        });
        EXPECT_EQ(words, c.words) << c.script;
    }
}

TEST(Headless, WaitMovesTheVirtualClock) {
    Machine m;
    auto fe = frontend_for("wait 2s\ntype \"x\"\n");
    m.attach(&fe);
    pc::MachineTime at = 0;
    // The first call returns when `x` is typed after two seconds, so `at` is the moment of the
    // key; the second finds the script finished and ends the run.
    run_program(m, [&](Machine& mm) {
        pc::conio::bioskey(mm, 0);
        at = mm.now();
        pc::conio::bioskey(mm, 0);
        return 0;
    });
    EXPECT_GE(at, pc::from_ms(2000));
    EXPECT_LT(at, pc::from_ms(2000) + pc::kTickPeriod);
}

TEST(Headless, PressHoldsTheKeyFor80ms) {
    Machine m;
    auto fe = frontend_for("press a\n");
    m.attach(&fe);
    std::vector<std::pair<uint8_t, pc::MachineTime>> codes;
    // This handler replaces the BIOS's, so it sees the raw press and release codes with their
    // times. Without the write to port 0x20, IRQ 1 would stay in service and the release code
    // would not be delivered.
    m.set_vector(9, m.install_routine([&](Machine& mm) {
        codes.emplace_back(mm.in8(0x60), mm.now());
        mm.out8(0x20, 0x20);
    }));
    // The program halts but asks for no key, so the time limit after the script's end stops it,
    // not a key wait.
    const Outcome r = run_program(m, [](Machine& mm) {
        for (;;) mm.halt();
        return 0;
    });
    EXPECT_EQ(r.code, 124);
    EXPECT_NE(r.reason.find("10 seconds"), std::string::npos) << r.reason;
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].first, 0x1E);
    EXPECT_EQ(codes[1].first, 0x9E);
    // A release code is the press code with bit 7 set, 0x1E to 0x9E. The upper bound allows less
    // than one timer period of lateness.
    const auto held = codes[1].second - codes[0].second;
    EXPECT_GE(held, pc::from_ms(80));
    EXPECT_LT(held, pc::from_ms(80) + pc::kTickPeriod);
    EXPECT_GE(m.now(), pc::from_ms(80) + HeadlessFrontend::kGrace);
}

TEST(Headless, WithoutAScriptTheStopSaysSoAndNamesTheOptionThatGivesOne) {
    struct Case {
        const char* name;
        pc::Program program;
        const char* reason;
    };
    // Two ways to be stuck: blocked in a key read, and running on without one. An empty script
    // counts as no script, so the reasons differ from those of a script that ran out.
    const Case cases[] = {
        {"key wait",
         [](Machine& mm) {
             pc::conio::bioskey(mm, 0);
             return 0;
         },
         "waits for a key and no key script"},
        {"busy",
         [](Machine& mm) {
             for (;;) mm.halt();
             return 0;
         },
         "ran 10 seconds without a key script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        auto fe = frontend_for("");
        m.attach(&fe);
        const Outcome r = run_program(m, c.program);
        EXPECT_EQ(r.code, 124);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find("--keys"), std::string::npos) << r.reason;
    }
}

TEST(Headless, SnapShowsTheScreenAfterTheKeysWereTaken) {
    const pc::test::TempDir dir("pc_snap");
    ASSERT_TRUE(dir.made());
    Machine m;
    auto fe = frontend_for("type \"ab\"\nsnap shot.txt\ntype \"c\"\n", dir.path());
    m.attach(&fe);
    run_program(m, [](Machine& mm) {
        for (;;) {
            const int c = pc::conio::getch(mm);
            const char text[2] = {static_cast<char>(c), 0};
            pc::conio::cputs(mm, text);
        }
        return 0;
    });
    // The program echoes each key it takes. The blank in third place shows that 'c' was not yet on
    // the screen when the file was written, though it is there at the end.
    const std::string shot = pc::test::read_file(dir / "shot.txt");
    EXPECT_EQ(shot.substr(0, 3), "ab ") << "the snapshot waits for the typed keys, not for 'c'";
    EXPECT_EQ(pc::host::screen_text(m).substr(0, 3), "abc");
}

TEST(Headless, SwapOfADriveWithoutASetStopsWithAClearReason) {
    Machine m;
    auto fe = frontend_for("swap A\n");
    m.attach(&fe);
    const Outcome r = run_program(m, [](Machine& mm) { return pc::conio::getch(mm); });
    // Code 2 sets a swap that cannot be done apart from 124, the code for running out of keys.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.reason.find("line 1"), std::string::npos) << r.reason;
}

TEST(Headless, DelayTakesItsVirtualTimeAndTonesAreRecorded) {
    pc::host::RunRecord record;
    Machine m;
    auto fe = frontend_for("");
    m.attach(&fe);
    m.record_to(&record);
    // The tone lasts for the virtual time between sound and nosound, here the 500 ms delay. The
    // program returns well inside the ten-second limit, hence code 0 without a script.
    const Outcome r = run_program(m, [](Machine& mm) {
        pc::conio::sound(mm, 800);
        pc::conio::delay(mm, 500);
        pc::conio::nosound(mm);
        return 0;
    });
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(record.tones().size(), 1u);
    EXPECT_EQ(record.tones()[0].hz, 800u);
    EXPECT_EQ(record.tones()[0].ms, 500u);
}

}  // namespace
