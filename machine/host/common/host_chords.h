// Key chords that the user gives the host rather than the program: the one table of them, read
// by every front-end, by the terminal's status line, by --help, and checked against the README.
//
// Ctrl+] starts a chord: the key after it says what the host does, and any key not in the table
// cancels the prefix and goes to the program. Ctrl+F4 needs no prefix.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "hw/scancodes.h"

namespace pc::host {

enum class ChordAction { pass, swallow, next_disk, power_off };

// A key pressed as a front-end sees it, as the PC key and the modifiers held around it.
struct ChordKey {
    ScanKey key;
    bool ctrl = false, alt = false, shift = false;
};

// The modifiers a chord's key goes with.
enum class ChordMods {
    ctrl_alone,
    no_ctrl_or_alt,  // a letter, in either case
    any,
};

struct HostChord {
    bool after_prefix;
    ScanKey key;
    ChordMods mods;
    ChordAction action;
    std::string_view key_name;  // the key after the prefix, or the whole chord
    std::string_view brief;     // for the status line
    std::string_view text;      // for --help and the README
};

inline constexpr std::string_view kChordPrefix = "Ctrl+]";
inline constexpr ScanKey kChordPrefixKey = plain(0x1B);  // the ] key

inline constexpr std::array kHostChords = {
    HostChord{false, plain(0x3E), ChordMods::ctrl_alone, ChordAction::next_disk, "Ctrl+F4",
              "next disk", "insert the next disk of the first drive with a disk set"},
    HostChord{true, plain(0x31), ChordMods::no_ctrl_or_alt, ChordAction::next_disk, "n",
              "next disk", "the same, for terminals that cannot send Ctrl+F4"},
    HostChord{true, plain(0x10), ChordMods::no_ctrl_or_alt, ChordAction::power_off, "q",
              "power off", "power the machine off: the program ends at once (exit code 130)"},
    HostChord{true, plain(0x01), ChordMods::any, ChordAction::swallow, "Esc", "cancel",
              "cancel the chord"},
    // Passed on: the second Ctrl+] reaches the program.
    HostChord{true, kChordPrefixKey, ChordMods::ctrl_alone, ChordAction::pass, kChordPrefix,
              "send Ctrl+]", "send one Ctrl+] to the program"},
};

// The keys of a chord as people read them: "Ctrl+F4", or the prefix, `then`, and the key
// ("Ctrl+] then q" with " then ", "Ctrl+] q" with " ").
std::string chord_keys(const HostChord& chord, std::string_view then);

// The status line's summary of the chords ("Ctrl+F4/Ctrl+] n: next disk  Ctrl+] q: power off"),
// and the same after the prefix; "next disk" only where there is a disk set.
std::string chords_brief(bool disk_set);
std::string prefix_brief(bool disk_set);

class HostChords {
  public:
    ChordAction feed(const ChordKey& key);
    bool prefix_pending() const { return prefix_; }

  private:
    bool prefix_ = false;
};

}  // namespace pc::host
