/*
 * Sorts key events by two pieces of state kept between calls: the mask of held modifiers and the
 * list of taken keys. A modifier only changes the mask and passes. A key in the list is swallowed
 * until its release takes it out, so only a fresh press of another key is fed to the chords.
 */
#include "common/chord_filter.h"

#include <algorithm>
#include <array>

namespace pc::host {

namespace {

constexpr uint8_t kCtrlBits = 0x03, kAltBits = 0x0C, kShiftBits = 0x30;
// Left and right of each, in the bit order of the masks above.
constexpr std::array kModifierKeys = {plain(scan::kCtrl),      grey(scan::kCtrl),
                                      plain(scan::kAlt),       grey(scan::kAlt),
                                      plain(scan::kLeftShift), plain(scan::kRightShift)};

}  // namespace

ChordAction ChordFilter::key(ScanKey key, bool down) {
    const auto modifier = std::find(kModifierKeys.begin(), kModifierKeys.end(), key);
    if (modifier != kModifierKeys.end()) {
        // The position in the table gives the bit: grey Alt, at index 3, gives 0x08, which lies in
        // kAltBits.
        const auto bit = static_cast<uint8_t>(1u << (modifier - kModifierKeys.begin()));
        modifiers_ =
            down ? static_cast<uint8_t>(modifiers_ | bit) : static_cast<uint8_t>(modifiers_ & ~bit);
        return ChordAction::pass;
    }
    const auto taken = std::find(taken_.begin(), taken_.end(), key);
    if (taken != taken_.end()) {
        // A repeat of the key, or its release.
        if (!down) taken_.erase(taken);
        return ChordAction::swallow;
    }
    // No chord took this key's press, so its release passes too.
    if (!down) return ChordAction::pass;
    const ChordAction action =
        chords_.feed(ChordKey{key, (modifiers_ & kCtrlBits) != 0, (modifiers_ & kAltBits) != 0,
                              (modifiers_ & kShiftBits) != 0});
    if (action != ChordAction::pass) taken_.push_back(key);
    return action;
}

}  // namespace pc::host
