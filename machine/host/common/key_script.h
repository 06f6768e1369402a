// Key scripts: one command a line, `#` starts a comment. They drive a headless run.
//
//   type "TEXT"          each character pressed and released, US layout; TEXT in UTF-8, and
//                        a character of code page 437 that no US key has typed as Alt and its
//                        number on the numeric keypad
//   press KEY            make code, break code 80 ms later
//   hold KEY DURATION    make code, break code after DURATION (300ms, 2s)
//   down KEY / up KEY    make code alone / break code alone
//   wait DURATION        let time pass
//   swap X               insert the next disk of drive X's set
//   snap FILE            dump the screen now, format by extension
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hw/scancodes.h"

namespace pc::host {

// A key with the modifiers held around it (`Shift+F6`, `Ctrl+C`, `y`, `Y`).
struct KeyChord {
    std::vector<ScanKey> modifiers;
    ScanKey key;
};

struct TypeCommand {
    std::string text;  // in code page 437
};
struct PressCommand {
    KeyChord chord;
    uint64_t duration_ms;  // 80 for press
};
struct DownCommand {
    KeyChord chord;
};
struct UpCommand {
    KeyChord chord;
};
struct WaitCommand {
    uint64_t duration_ms;
};
struct SwapCommand {
    char drive;
};
struct SnapCommand {
    std::string file;
};

using ScriptCommand = std::variant<TypeCommand, PressCommand, DownCommand, UpCommand, WaitCommand,
                                   SwapCommand, SnapCommand>;

struct ScriptLine {
    int line_number;
    ScriptCommand command;
};

struct KeyScript {
    std::vector<ScriptLine> lines;
    bool given = false;  // a script was named (--keys), even one without a line
};

struct ScriptError {
    int line_number;
    std::string message;  // "line 3: unknown key 'Foo'"
};

// The longest duration a script may give: anything longer is taken for a mistake, which would
// otherwise hold a run for hours of real time (or overflow the clock).
inline constexpr uint64_t kMaxDurationMs = 24ULL * 60 * 60 * 1000;

std::variant<KeyScript, ScriptError> parse_key_script(std::string_view text);
std::optional<KeyChord> parse_chord(std::string_view text);
// `300ms` or `2s`; nothing when malformed or too large to count in milliseconds.
std::optional<uint64_t> parse_duration_ms(std::string_view text);

// The scan codes of a chord going down, and coming up (modifiers released last).
std::vector<uint8_t> chord_down_codes(const KeyChord& chord);
std::vector<uint8_t> chord_up_codes(const KeyChord& chord);
// The codes that type one character of code page 437: its key on a US keyboard, else Alt and its
// number on the numeric keypad; nothing for 00h, which no key types.
std::optional<std::vector<uint8_t>> type_codes(char c);

}  // namespace pc::host
