/*
 * Translates the browser's name for a physical key into the PC's scan key. The names and keys
 * stand in one constant table, which a binary search reads, so nothing is built or changed at run
 * time. The table's order is therefore part of the code's correctness: a new row must go in at its
 * sorted place.
 */
#include "web/web_keys.h"

#include <algorithm>
#include <array>

namespace pc::host {

namespace {

// One row of the table. The search compares only `code`; `pc` is what it hands back.
struct KeyRow {
    std::string_view code;  // KeyboardEvent.code
    // Two keys may share a number and differ only in plain or grey: Numpad8 is plain 0x48, ArrowUp
    // grey 0x48.
    ScanKey pc;
};

// The 101/102-key keyboard in scan-code set 1, by the names the browser gives the physical keys
// (whatever the layout prints on them), sorted by name.
constexpr std::array kKeys = {
    KeyRow{"AltLeft", plain(0x38)},
    KeyRow{"AltRight", grey(0x38)},
    KeyRow{"ArrowDown", grey(0x50)},
    KeyRow{"ArrowLeft", grey(0x4B)},
    KeyRow{"ArrowRight", grey(0x4D)},
    KeyRow{"ArrowUp", grey(0x48)},
    KeyRow{"Backquote", plain(0x29)},
    KeyRow{"Backslash", plain(0x2B)},
    KeyRow{"Backspace", plain(0x0E)},
    KeyRow{"BracketLeft", plain(0x1A)},
    KeyRow{"BracketRight", plain(0x1B)},
    KeyRow{"CapsLock", plain(0x3A)},
    KeyRow{"Comma", plain(0x33)},
    KeyRow{"ContextMenu", grey(0x5D)},
    KeyRow{"ControlLeft", plain(0x1D)},
    KeyRow{"ControlRight", grey(0x1D)},
    KeyRow{"Delete", grey(0x53)},
    KeyRow{"Digit0", plain(0x0B)},
    KeyRow{"Digit1", plain(0x02)},
    KeyRow{"Digit2", plain(0x03)},
    KeyRow{"Digit3", plain(0x04)},
    KeyRow{"Digit4", plain(0x05)},
    KeyRow{"Digit5", plain(0x06)},
    KeyRow{"Digit6", plain(0x07)},
    KeyRow{"Digit7", plain(0x08)},
    KeyRow{"Digit8", plain(0x09)},
    KeyRow{"Digit9", plain(0x0A)},
    KeyRow{"End", grey(0x4F)},
    KeyRow{"Enter", plain(0x1C)},
    KeyRow{"Equal", plain(0x0D)},
    KeyRow{"Escape", plain(0x01)},
    KeyRow{"F1", plain(0x3B)},
    KeyRow{"F10", plain(0x44)},
    KeyRow{"F11", plain(0x57)},
    KeyRow{"F12", plain(0x58)},
    KeyRow{"F2", plain(0x3C)},
    KeyRow{"F3", plain(0x3D)},
    KeyRow{"F4", plain(0x3E)},
    KeyRow{"F5", plain(0x3F)},
    KeyRow{"F6", plain(0x40)},
    KeyRow{"F7", plain(0x41)},
    KeyRow{"F8", plain(0x42)},
    KeyRow{"F9", plain(0x43)},
    KeyRow{"Home", grey(0x47)},
    KeyRow{"Insert", grey(0x52)},
    KeyRow{"IntlBackslash", plain(0x56)},
    KeyRow{"KeyA", plain(0x1E)},
    KeyRow{"KeyB", plain(0x30)},
    KeyRow{"KeyC", plain(0x2E)},
    KeyRow{"KeyD", plain(0x20)},
    KeyRow{"KeyE", plain(0x12)},
    KeyRow{"KeyF", plain(0x21)},
    KeyRow{"KeyG", plain(0x22)},
    KeyRow{"KeyH", plain(0x23)},
    KeyRow{"KeyI", plain(0x17)},
    KeyRow{"KeyJ", plain(0x24)},
    KeyRow{"KeyK", plain(0x25)},
    KeyRow{"KeyL", plain(0x26)},
    KeyRow{"KeyM", plain(0x32)},
    KeyRow{"KeyN", plain(0x31)},
    KeyRow{"KeyO", plain(0x18)},
    KeyRow{"KeyP", plain(0x19)},
    KeyRow{"KeyQ", plain(0x10)},
    KeyRow{"KeyR", plain(0x13)},
    KeyRow{"KeyS", plain(0x1F)},
    KeyRow{"KeyT", plain(0x14)},
    KeyRow{"KeyU", plain(0x16)},
    KeyRow{"KeyV", plain(0x2F)},
    KeyRow{"KeyW", plain(0x11)},
    KeyRow{"KeyX", plain(0x2D)},
    KeyRow{"KeyY", plain(0x15)},
    KeyRow{"KeyZ", plain(0x2C)},
    KeyRow{"MetaLeft", grey(0x5B)},
    KeyRow{"MetaRight", grey(0x5C)},
    KeyRow{"Minus", plain(0x0C)},
    KeyRow{"NumLock", plain(0x45)},
    KeyRow{"Numpad0", plain(0x52)},
    KeyRow{"Numpad1", plain(0x4F)},
    KeyRow{"Numpad2", plain(0x50)},
    KeyRow{"Numpad3", plain(0x51)},
    KeyRow{"Numpad4", plain(0x4B)},
    KeyRow{"Numpad5", plain(0x4C)},
    KeyRow{"Numpad6", plain(0x4D)},
    KeyRow{"Numpad7", plain(0x47)},
    KeyRow{"Numpad8", plain(0x48)},
    KeyRow{"Numpad9", plain(0x49)},
    KeyRow{"NumpadAdd", plain(0x4E)},
    KeyRow{"NumpadDecimal", plain(0x53)},
    KeyRow{"NumpadDivide", grey(0x35)},
    KeyRow{"NumpadEnter", grey(0x1C)},
    KeyRow{"NumpadMultiply", plain(0x37)},
    KeyRow{"NumpadSubtract", plain(0x4A)},
    KeyRow{"PageDown", grey(0x51)},
    KeyRow{"PageUp", grey(0x49)},
    KeyRow{"Period", plain(0x34)},
    KeyRow{"Quote", plain(0x28)},
    KeyRow{"ScrollLock", plain(0x46)},
    KeyRow{"Semicolon", plain(0x27)},
    KeyRow{"ShiftLeft", plain(0x2A)},
    KeyRow{"ShiftRight", plain(0x36)},
    KeyRow{"Slash", plain(0x35)},
    KeyRow{"Space", plain(0x39)},
    KeyRow{"Tab", plain(0x0F)},
};

}  // namespace

// The match is exact and minds upper and lower case. A key without a row, such as PrintScreen or
// Pause, gives an empty result, which the front-end swallows instead of passing a key to the
// machine.
std::optional<ScanKey> scan_key_of(std::string_view code) {
    // The first row whose name is not less than `code`. The order is by character, not by number:
    // F10, F11 and F12 stand between F1 and F2, and a row put elsewhere could make the search miss
    // it or its neighbours.
    const auto found =
        std::lower_bound(kKeys.begin(), kKeys.end(), code,
                         [](const KeyRow& row, std::string_view c) { return row.code < c; });
    // lower_bound gives a place even when the name is absent, so the row must be compared. "F20"
    // falls between F2 and F3 and lands on F3, which does not match; a name after "Tab" lands on
    // the end, which must be ruled out before the row is read.
    if (found == kKeys.end() || found->code != code) return std::nullopt;
    // The key is copied out, so the caller holds nothing that points into the table.
    return found->pc;
}

}  // namespace pc::host
