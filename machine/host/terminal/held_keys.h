// Keys for a program that reads which keys are held (its own keyboard handler keeps a table of
// them and polls it between timer ticks), from a terminal that reports presses only.
//
// A press goes down at once and up kTapMs later, unless the same key arrives again first (the
// terminal's auto-repeat while the user holds it): then it stays down until kTapMs after the
// last repeat. The options screen of setup waits 2 to 3 timer ticks (110-165 ms) between polls
// and acts on the first poll that finds a key down; a tap shorter than the shortest wait can
// therefore never be seen by two polls, and the longer it is, the fewer taps fall entirely
// between two polls. 100 ms is just under the shortest wait.
//
// Real releases (the kitty keyboard protocol) are kept to the same least time down: a quick tap,
// or a press and its release that arrive together (over a slow connection), would otherwise go
// up before any poll could see it.
//
// A key typed before the program could look (typed ahead of its start) reaches it as the program
// puts in its handler, which setup does just before the pause of three ticks that follows each
// drawing of its options: a tap would go down and up within that pause, unseen. Such a key stays
// down until the program has taken kTypedAheadTicks timer interrupts, counted as it takes them
// (a program held up takes fewer ticks than the clock shows), so the look after the pause sees it
// and the one after the next pause finds it up.
#pragma once

#include <cstdint>
#include <vector>

#include "hw/pit.h"
#include "terminal/host_key.h"

namespace pc::host::term {

inline constexpr uint64_t kTapMs = 100;
inline constexpr uint64_t kTypedAheadTicks = 3;

class HeldKeys {
  public:
    // The codes to send now for a press of `key` at `now`.
    std::vector<uint8_t> press(const HostKey& key, MachineTime now);
    // A key typed ahead, pressed when the program has taken `ticks` timer interrupts: it goes up
    // once the program has taken kTypedAheadTicks more (release_typed_ahead).
    std::vector<uint8_t> press_typed_ahead(const HostKey& key, uint64_t ticks);
    // A key reported going down and up (real events): the key stays down at least kTapMs.
    std::vector<uint8_t> key_down(ScanKey key, MachineTime now);
    std::vector<uint8_t> key_up(ScanKey key, MachineTime now);
    // The codes of the keys whose time is up at `now` (they go up).
    std::vector<uint8_t> release_due(MachineTime now);
    // The codes of the keys typed ahead that the program has held long enough, now that it has
    // taken `ticks` timer interrupts (they go up).
    std::vector<uint8_t> release_typed_ahead(uint64_t ticks);
    // All keys up now (leaving, or switching to real key events).
    std::vector<uint8_t> release_all();
    // When the next key goes up; 0 when none is down, or only keys that wait for timer ticks.
    MachineTime next_release() const;
    bool any_down() const { return !down_.empty(); }

  private:
    struct Down {
        HostKey key;
        MachineTime since;
        MachineTime until;         // 0: until its release is reported, or its ticks are taken
        uint64_t until_ticks = 0;  // typed ahead: up once the program has taken this many ticks
    };
    std::vector<Down> down_;
};

}  // namespace pc::host::term
