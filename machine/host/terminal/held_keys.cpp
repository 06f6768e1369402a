#include "terminal/held_keys.h"

#include <algorithm>

namespace pc::host::term {

namespace {

constexpr MachineTime kTapTime = kTapMs * kPitHz / 1000;

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& codes) {
    out.insert(out.end(), codes.begin(), codes.end());
}

}  // namespace

std::vector<uint8_t> HeldKeys::press(const HostKey& key, MachineTime now) {
    for (Down& d : down_) {
        if (d.key == key) {
            // Auto-repeat: the key is still held; a PC keyboard repeats its make code.
            d.until = now + kTapTime;
            return make_codes(key.key);
        }
    }
    down_.push_back(Down{key, now + kTapTime});
    return chord_down_codes(to_chord(key));
}

std::vector<uint8_t> HeldKeys::release_due(MachineTime now) {
    std::vector<uint8_t> codes;
    for (const Down& d : down_) {
        if (d.until <= now) append(codes, chord_up_codes(to_chord(d.key)));
    }
    std::erase_if(down_, [now](const Down& d) { return d.until <= now; });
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
        if (next == 0 || d.until < next) next = d.until;
    }
    return next;
}

}  // namespace pc::host::term
