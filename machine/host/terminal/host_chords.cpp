/*
 * Picks the host's own commands out of the key stream: Ctrl+] followed by n or q, or Ctrl+F4
 * alone. The prefix is remembered in prefix_ between calls, so feed needs the keys one by one, in
 * the order typed.
 */
#include "terminal/host_chords.h"

namespace pc::host::term {

namespace {

bool is(const HostKey& key, char c, uint8_t mods) {
    const auto ck = key_for_char(c);
    return ck && key.key.code == ck->key.code && !key.key.extended && key.mods == mods;
}

bool is_letter(const HostKey& key, char lower) {
    return is(key, lower, 0) || is(key, lower, mod::kShift);
}

}  // namespace

ChordAction HostChords::feed(const HostKey& key) {
    const bool prefix_key = is(key, ']', mod::kCtrl);
    if (prefix_) {
        // Cleared before the key is looked at, so the prefix lasts for one key: a second Ctrl+]
        // gives pass.
        prefix_ = false;
        if (is_letter(key, 'n')) return ChordAction::next_disk;
        if (is_letter(key, 'q')) return ChordAction::power_off;
        if (key.key.code == scan::kEsc && !key.key.extended) return ChordAction::swallow;
        return ChordAction::pass;
    }
    if (prefix_key) {
        prefix_ = true;
        return ChordAction::swallow;
    }
    const auto f4 = key_by_name("F4");
    if (f4 && key.key.code == f4->code && key.mods == mod::kCtrl) return ChordAction::next_disk;
    return ChordAction::pass;
}

}  // namespace pc::host::term
