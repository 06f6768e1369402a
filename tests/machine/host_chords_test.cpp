// The one table of host chords: what the chords do with each key, the same chords in --help, in
// the status line's summary and in the READMEs; and the chords of a front-end that sees keys go
// down and up (a window, a page), which must never let half a key through.
#include "common/host_chords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/chord_filter.h"
#include "launcher/help_text.h"
#include "support/paths.h"

namespace pc::host {
namespace {

// Holds the table of host chords against each text that repeats it, then drives the filter that
// applies the chords to key events. The README and manual readers reduce their files to rows of
// the same "keys | effect" form, so a whole list can be compared with one built from kHostChords.
// The filter test feeds presses and releases one by one and compares the action given for each. A
// chord that is added or reworded must therefore change in the table and the documents together.
constexpr ScanKey kPrefix = plain(0x1B), kN = plain(0x31), kQ = plain(0x10), kX = plain(0x2D),
                  kEsc = plain(0x01), kF4 = plain(0x3E), kLeftCtrl = plain(scan::kCtrl),
                  kRightCtrl = grey(scan::kCtrl), kShift = plain(scan::kLeftShift),
                  kAlt = plain(scan::kAlt);

// The rows of the table under a README's "Host keys" heading, as "keys | effect".
std::vector<std::string> readme_chords(const std::string& file) {
    // A file that cannot be opened gives no rows, which then fails the comparison with the table.
    std::ifstream in(test::source_dir() / file);
    std::vector<std::string> rows;
    bool in_section = false;
    for (std::string line; std::getline(in, line);) {
        // Each heading decides anew, so the section ends at the next heading of whatever level.
        if (line.starts_with("#")) in_section = line.ends_with(" Host keys");
        // Drops the header row too. A separator such as |---|---| has no space after its first bar
        // and is dropped by the "| " test.
        if (!in_section || !line.starts_with("| ") || line.starts_with("| keys |")) continue;
        // Closing the window is no key: not a chord.
        if (line.starts_with("| closing the window |")) continue;
        rows.push_back(line);
    }
    return rows;
}

// The items of the manual page's [HOST KEYS] section as "keys | effect", the fonts taken out.
std::vector<std::string> manual_chords() {
    std::ifstream in(test::source_dir() / "man/launcher.h2m");
    std::vector<std::string> rows;
    bool in_section = false;
    const auto plain_text = [](std::string line) {
        for (const char* font : {"\\fB", "\\fR"}) {
            // Each font mark is three characters long, a backslash, f and a letter; the search
            // repeats until none is left.
            for (size_t at; (at = line.find(font)) != std::string::npos;) line.erase(at, 3);
        }
        return line;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[")) in_section = line == "[HOST KEYS]";
        // In the section, .TP starts an item: the next line holds the keys and the one after it
        // the effect. Only that one line of effect is read, so an effect wrapped onto a second
        // line would not match the table.
        if (!in_section || line != ".TP") continue;
        std::string keys, effect;
        std::getline(in, keys);
        std::getline(in, effect);
        // Compared before the font marks are removed, so this item must stand in the manual
        // without them.
        if (keys == "closing the window") continue;
        rows.push_back(plain_text(keys) + " | " + plain_text(effect));
    }
    return rows;
}

TEST(HostChordTable, ReadmesAndTheManualListExactlyTheTablesChords) {
    std::vector<std::string> table;
    for (const HostChord& chord : kHostChords) {
        table.push_back(chord_keys(chord, " then ") + " | " + std::string(chord.text));
    }
    std::vector<std::string> readme_table;
    for (const std::string& row : table) readme_table.push_back("| " + row + " |");
    for (const char* readme : {"README.md", "packaging/README.md"}) {
        // The vectors must agree in order and number as well as in wording, so an extra, missing
        // or moved row fails.
        EXPECT_EQ(readme_chords(readme), readme_table) << readme;
    }
    EXPECT_EQ(manual_chords(), table) << "man/launcher.h2m";
}

TEST(HostChordTable, HelpListsEveryChordWithItsText) {
    const std::string footer = launcher_help_footer();
    for (const HostChord& chord : kHostChords) {
        const std::string keys = "  " + chord_keys(chord, " ") + " ";
        const size_t at = footer.find(keys);
        // Has to stop the test here: the substr() below would throw if the position were npos.
        ASSERT_NE(at, std::string::npos) << keys;
        // On a last line without a newline this is npos, and substr() then takes the rest of the
        // footer.
        const size_t end = footer.find('\n', at);
        EXPECT_TRUE(footer.substr(at, end - at).ends_with("  " + std::string(chord.text))) << keys;
    }
}

TEST(HostChordTable, StatusSummaries) {
    // The argument decides whether the disk chord is offered: with false, the "next disk" part
    // disappears and the rest stays.
    EXPECT_EQ(chords_brief(true), "Ctrl+F4/Ctrl+] n: next disk  Ctrl+] q: power off");
    EXPECT_EQ(chords_brief(false), "Ctrl+] q: power off");
    EXPECT_EQ(prefix_brief(true),
              "Ctrl+] ... n: next disk  q: power off  Esc: cancel  Ctrl+]: send Ctrl+]");
    EXPECT_EQ(prefix_brief(false), "Ctrl+] ... q: power off  Esc: cancel  Ctrl+]: send Ctrl+]");
}

// Each key goes down and up in turn; the actions of both, in order.
struct Stroke {
    ScanKey key;
    // True for a press, and again for each repeat while the key is held; false for the release.
    bool down;
};

TEST(ChordFilter, KeysDownAndUp) {
    using A = ChordAction;
    struct Case {
        const char* what;
        std::vector<Stroke> strokes;
        // One action for each stroke, in the same order.
        std::vector<A> actions;
    };
    // In these cases a release follows the fate of its press: passed if the press passed,
    // swallowed if the press was swallowed or set off an action. Otherwise the program would see a
    // key go up that never went down, or one stuck down. Modifiers pass and leave a waiting prefix
    // in place, so Ctrl can be let go before n. Shift does not spoil the second key, but Ctrl
    // still held does: Shift+Q powers off, while Ctrl+N goes to the program.
    const std::vector<Case> cases = {
        {"a plain key passes", {{kN, true}, {kN, false}}, {A::pass, A::pass}},
        {"Ctrl+] then n: the modifiers pass, the chord's keys do not",
         {{kLeftCtrl, true},
          {kPrefix, true},
          {kPrefix, false},
          {kLeftCtrl, false},
          {kN, true},
          {kN, false}},
         {A::pass, A::swallow, A::swallow, A::pass, A::next_disk, A::swallow}},
        {"the right Ctrl, and Shift+Q after it",
         {{kRightCtrl, true},
          {kPrefix, true},
          {kRightCtrl, false},
          {kPrefix, false},
          {kShift, true},
          {kQ, true}},
         {A::pass, A::swallow, A::pass, A::swallow, A::pass, A::power_off}},
        {"a held prefix repeats unseen",
         {{kLeftCtrl, true},
          {kPrefix, true},
          {kPrefix, true},
          {kPrefix, false},
          {kLeftCtrl, false},
          {kQ, true}},
         {A::pass, A::swallow, A::swallow, A::swallow, A::pass, A::power_off}},
        {"Ctrl+] twice: the second reaches the program, its release too",
         {{kLeftCtrl, true}, {kPrefix, true}, {kPrefix, false}, {kPrefix, true}, {kPrefix, false}},
         {A::pass, A::swallow, A::swallow, A::pass, A::pass}},
        {"Esc cancels, unseen; q after it is a key",
         {{kLeftCtrl, true},
          {kPrefix, true},
          {kLeftCtrl, false},
          {kEsc, true},
          {kEsc, false},
          {kQ, true}},
         {A::pass, A::swallow, A::pass, A::swallow, A::swallow, A::pass}},
        {"another key cancels and passes",
         {{kLeftCtrl, true},
          {kPrefix, true},
          {kLeftCtrl, false},
          {kX, true},
          {kX, false},
          {kQ, true}},
         {A::pass, A::swallow, A::pass, A::pass, A::pass, A::pass}},
        {"Ctrl+F4 once however long it is held",
         {{kLeftCtrl, true}, {kF4, true}, {kF4, true}, {kLeftCtrl, false}, {kF4, false}},
         {A::pass, A::next_disk, A::swallow, A::pass, A::swallow}},
        {"F4 alone, and Ctrl+Alt+F4, are the program's",
         {{kF4, true}, {kF4, false}, {kLeftCtrl, true}, {kAlt, true}, {kF4, true}},
         {A::pass, A::pass, A::pass, A::pass, A::pass}},
        {"Ctrl held for n is no chord",
         {{kLeftCtrl, true}, {kPrefix, true}, {kN, true}},
         {A::pass, A::swallow, A::pass}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new filter for each case, because it remembers earlier strokes: several cases end with
        // keys still down, which would change the next one's result.
        ChordFilter filter;
        std::vector<A> got;
        for (const Stroke& s : c.strokes) got.push_back(filter.key(s.key, s.down));
        EXPECT_EQ(got, c.actions);
    }
}

}  // namespace
}  // namespace pc::host
