/*
 * Matches key presses against the chord table and builds the status line texts from that same
 * table, so keys and help cannot drift apart. `feed` is a matcher with one bit of state: whether
 * the previous key was the prefix. The text builders hide the disk chords where there is no disk
 * set, but `feed` does not know about disk sets and reports `next_disk` regardless.
 */
#include "common/host_chords.h"

namespace pc::host {

namespace {

bool matches(ScanKey want, ChordMods mods, const ChordKey& key) {
    if (key.key != want) return false;
    switch (mods) {
        case ChordMods::ctrl_alone:
            return key.ctrl && !key.alt && !key.shift;
        // Shift is left out of the test on purpose of matching both "n" and "N".
        case ChordMods::no_ctrl_or_alt:
            return !key.ctrl && !key.alt;
        case ChordMods::any:
            return true;
    }
    return false;
}

bool matches(const HostChord& chord, const ChordKey& key) {
    return matches(chord.key, chord.mods, key);
}

bool offered(const HostChord& chord, bool disk_set) {
    return disk_set || chord.action != ChordAction::next_disk;
}

}  // namespace

std::string chord_keys(const HostChord& chord, std::string_view then) {
    std::string keys;
    if (chord.after_prefix) keys.append(kChordPrefix).append(then);
    return keys.append(chord.key_name);
}

std::string chords_brief(bool disk_set) {
    // The chords that make the host act, those for the same action together.
    std::string text;
    for (size_t i = 0; i < kHostChords.size(); ++i) {
        const HostChord& chord = kHostChords[i];
        const bool acts =
            chord.action == ChordAction::next_disk || chord.action == ChordAction::power_off;
        if (!acts || !offered(chord, disk_set)) continue;
        // Only neighbours in the table are joined, so rows with the same action must stay next to
        // each other. `offered` depends on the action alone, so a group is shown or hidden as a
        // whole.
        const bool continues = i > 0 && kHostChords[i - 1].action == chord.action;
        text += continues ? "/" : text.empty() ? "" : "  ";
        text += chord_keys(chord, " ");
        const bool ends = i + 1 == kHostChords.size() || kHostChords[i + 1].action != chord.action;
        if (ends) text.append(": ").append(chord.brief);
    }
    return text;
}

std::string prefix_brief(bool disk_set) {
    std::string text = std::string(kChordPrefix) + " ...";
    const char* gap = " ";
    for (const HostChord& chord : kHostChords) {
        if (!chord.after_prefix || !offered(chord, disk_set)) continue;
        text.append(gap).append(chord.key_name).append(": ").append(chord.brief);
        gap = "  ";
    }
    return text;
}

// The prefix is cleared before the lookup, so exactly one key follows it, whatever that key is. A
// second Ctrl+] is handled in this branch and passed on by its table row instead of starting a new
// prefix. Ctrl+F4 after the prefix matches no row here and goes to the program.
ChordAction HostChords::feed(const ChordKey& key) {
    if (prefix_) {
        prefix_ = false;
        for (const HostChord& chord : kHostChords) {
            if (chord.after_prefix && matches(chord, key)) return chord.action;
        }
        return ChordAction::pass;
    }
    if (matches(kChordPrefixKey, ChordMods::ctrl_alone, key)) {
        prefix_ = true;
        return ChordAction::swallow;
    }
    for (const HostChord& chord : kHostChords) {
        if (!chord.after_prefix && matches(chord, key)) return chord.action;
    }
    return ChordAction::pass;
}

}  // namespace pc::host
