// Key chords that the user gives the host rather than the program.
//
//   Ctrl+F4              insert the next disk of the first removable drive
//   Ctrl+] then n        the same, for terminals that cannot send Ctrl+F4
//   Ctrl+] then q        power off: the run ends with exit code 130
//   Ctrl+] then Ctrl+]   a Ctrl+] for the program
//   Ctrl+] then Esc      nothing: the prefix is cancelled
//
// Ctrl+] followed by any other key cancels the prefix and that key goes to the program.
#pragma once

#include "terminal/host_key.h"

namespace pc::host::term {

enum class ChordAction { pass, swallow, next_disk, power_off };

inline constexpr const char* kChordHelp = "Ctrl+F4/Ctrl+] n: next disk  Ctrl+] q: power off";
// Where no drive has a set of disks.
inline constexpr const char* kPowerOffHelp = "Ctrl+] q: power off";

class HostChords {
  public:
    ChordAction feed(const HostKey& key);
    bool prefix_pending() const { return prefix_; }

  private:
    bool prefix_ = false;
};

}  // namespace pc::host::term
