/*
 * Turns key presses from a terminal into the scan codes of keys going down and up, keeping one
 * list of what is down. An entry goes up by the clock (until), by timer ticks taken (until_ticks)
 * or, with both zero, when key_up reports it. Presses only record deadlines, so release_due and
 * release_typed_ahead have to be called as time passes for those keys to go up.
 */
#include "terminal/held_keys.h"

#include <algorithm>

namespace pc::host::term {

namespace {

// Multiplied before dividing, as kTapMs / 1000 alone would round down to zero.
constexpr MachineTime kTapTime = kTapMs * kPitHz / 1000;

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& codes) {
    out.insert(out.end(), codes.begin(), codes.end());
}

}  // namespace

std::vector<uint8_t> HeldKeys::press(const HostKey& key, MachineTime now) {
    for (Down& d : down_) {
        if (d.key == key) {
            // Auto-repeat: the key is still held; a PC keyboard repeats its make code. A key
            // typed ahead is kept down for its ticks all the same.
            if (d.until_ticks == 0) d.until = now + kTapTime;
            // The chord's modifiers went down with the first press, so only the key itself
            // repeats.
            return make_codes(key.key);
        }
    }
    down_.push_back(Down{key, now, now + kTapTime});
    return chord_down_codes(to_chord(key));
}

std::vector<uint8_t> HeldKeys::press_typed_ahead(const HostKey& key, uint64_t ticks) {
    const uint64_t until_ticks = ticks + kTypedAheadTicks;
    for (Down& d : down_) {
        if (d.key == key) {
            d.until = 0;
            // Another press can only lengthen the wait: one at tick 10 is due at 13, a second at
            // tick 11 moves that to 14.
            d.until_ticks = std::max(d.until_ticks, until_ticks);
            return make_codes(key.key);
        }
    }
    down_.push_back(Down{key, 0, 0, until_ticks});
    return chord_down_codes(to_chord(key));
}

std::vector<uint8_t> HeldKeys::key_down(ScanKey key, MachineTime now) {
    const HostKey host{key, 0};
    bool known = false;
    for (Down& d : down_) {
        if (d.key == host) {
            d.until = 0;  // down again before its postponed release: held on
            d.until_ticks = 0;
            known = true;
        }
    }
    if (!known) down_.push_back(Down{host, now, 0});
    return make_codes(key);
}

std::vector<uint8_t> HeldKeys::key_up(ScanKey key, MachineTime now) {
    const HostKey host{key, 0};
    for (Down& d : down_) {
        // Down at 0 ms and reported up at 30 ms: nothing is sent now, and release_due lets the key
        // go at 100 ms.
        if (d.key == host && now < d.since + kTapTime) {
            d.until = d.since + kTapTime;
            return {};
        }
    }
    std::erase_if(down_, [&](const Down& d) { return d.key == host; });
    return break_codes(key);
}

std::vector<uint8_t> HeldKeys::release_due(MachineTime now) {
    std::vector<uint8_t> codes;
    // Zero means no clock deadline; without that test such keys would go up at once.
    const auto due = [now](const Down& d) { return d.until != 0 && d.until <= now; };
    for (const Down& d : down_) {
        if (due(d)) append(codes, chord_up_codes(to_chord(d.key)));
    }
    std::erase_if(down_, due);
    return codes;
}

std::vector<uint8_t> HeldKeys::release_typed_ahead(uint64_t ticks) {
    std::vector<uint8_t> codes;
    const auto due = [ticks](const Down& d) {
        return d.until_ticks != 0 && d.until_ticks <= ticks;
    };
    for (const Down& d : down_) {
        if (due(d)) append(codes, chord_up_codes(to_chord(d.key)));
    }
    std::erase_if(down_, due);
    return codes;
}

std::vector<uint8_t> HeldKeys::release_all() {
    std::vector<uint8_t> codes;
    for (const Down& d : down_) append(codes, chord_up_codes(to_chord(d.key)));
    down_.clear();
    return codes;
}

MachineTime HeldKeys::next_release() const {
    MachineTime next = 0;
    for (const Down& d : down_) {
        // Zero also marks that no deadline has been found yet, so it must not win the minimum.
        if (d.until != 0 && (next == 0 || d.until < next)) next = d.until;
    }
    return next;
}

}  // namespace pc::host::term
