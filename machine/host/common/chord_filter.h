// The host chords for a front-end that sees every PC key go down and up (a window, a page): it
// keeps which modifiers are held, feeds each key that goes down to the chords, and holds back
// the release (and the repeats) of a key that a chord took, so that the program never sees half
// a key. Modifiers always reach the program: a chord is known only by the key after them.
#pragma once

#include <cstdint>
#include <vector>

#include "common/host_chords.h"
#include "hw/scancodes.h"

namespace pc::host {

class ChordFilter {
  public:
    // What to do with `key` going down or up: `pass` sends it to the program; anything else
    // keeps it from the program, and asks the host to act.
    ChordAction key(ScanKey key, bool down);
    bool prefix_pending() const { return chords_.prefix_pending(); }

  private:
    HostChords chords_;
    uint8_t modifiers_ = 0;       // a bit for each modifier key held (see chord_filter.cpp)
    std::vector<ScanKey> taken_;  // keys a chord took that are still down
};

}  // namespace pc::host
