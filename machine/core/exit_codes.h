// The exit codes that the machine and its launcher give of their own, beside a program's own.
#pragma once

namespace pc {

// Bad options or mounts (with a message).
inline constexpr int kExitBadUsage = 2;
// In place of the program's 0 when its standard output could not be written.
inline constexpr int kExitOutputLost = 1;
// A key script has ended and the program waits for a key, or runs on without ending.
inline constexpr int kExitStuck = 124;
// The machine was powered off: the host chord, a closed window, SIGINT or SIGTERM.
inline constexpr int kExitPowerOff = 130;

}  // namespace pc
