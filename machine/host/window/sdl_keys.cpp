/*
 * Turns an SDL key event into the bytes a PC keyboard sends, from a fixed table of physical keys.
 * set1_codes answers Print Screen and Pause itself and sends other keys through sdl_scan_key,
 * whose result becomes make or break codes. Nothing is remembered between calls, so repeated downs
 * of a key give the same bytes again.
 */
#include "window/sdl_keys.h"

#include <array>

namespace pc::host {

namespace {

// One pairing of a host key with its PC key. SDL scancodes name positions, not letters, so the
// pairing holds whatever layout the host uses.
struct KeyRow {
    SDL_Scancode host;
    ScanKey pc;
};

// The 101/102-key keyboard in scan-code set 1.
constexpr std::array kKeys = {
    KeyRow{SDL_SCANCODE_ESCAPE, plain(0x01)},
    KeyRow{SDL_SCANCODE_1, plain(0x02)},
    KeyRow{SDL_SCANCODE_2, plain(0x03)},
    KeyRow{SDL_SCANCODE_3, plain(0x04)},
    KeyRow{SDL_SCANCODE_4, plain(0x05)},
    KeyRow{SDL_SCANCODE_5, plain(0x06)},
    KeyRow{SDL_SCANCODE_6, plain(0x07)},
    KeyRow{SDL_SCANCODE_7, plain(0x08)},
    KeyRow{SDL_SCANCODE_8, plain(0x09)},
    KeyRow{SDL_SCANCODE_9, plain(0x0A)},
    KeyRow{SDL_SCANCODE_0, plain(0x0B)},
    KeyRow{SDL_SCANCODE_MINUS, plain(0x0C)},
    KeyRow{SDL_SCANCODE_EQUALS, plain(0x0D)},
    KeyRow{SDL_SCANCODE_BACKSPACE, plain(0x0E)},
    KeyRow{SDL_SCANCODE_TAB, plain(0x0F)},
    KeyRow{SDL_SCANCODE_Q, plain(0x10)},
    KeyRow{SDL_SCANCODE_W, plain(0x11)},
    KeyRow{SDL_SCANCODE_E, plain(0x12)},
    KeyRow{SDL_SCANCODE_R, plain(0x13)},
    KeyRow{SDL_SCANCODE_T, plain(0x14)},
    KeyRow{SDL_SCANCODE_Y, plain(0x15)},
    KeyRow{SDL_SCANCODE_U, plain(0x16)},
    KeyRow{SDL_SCANCODE_I, plain(0x17)},
    KeyRow{SDL_SCANCODE_O, plain(0x18)},
    KeyRow{SDL_SCANCODE_P, plain(0x19)},
    KeyRow{SDL_SCANCODE_LEFTBRACKET, plain(0x1A)},
    KeyRow{SDL_SCANCODE_RIGHTBRACKET, plain(0x1B)},
    KeyRow{SDL_SCANCODE_RETURN, plain(0x1C)},
    KeyRow{SDL_SCANCODE_LCTRL, plain(0x1D)},
    KeyRow{SDL_SCANCODE_A, plain(0x1E)},
    KeyRow{SDL_SCANCODE_S, plain(0x1F)},
    KeyRow{SDL_SCANCODE_D, plain(0x20)},
    KeyRow{SDL_SCANCODE_F, plain(0x21)},
    KeyRow{SDL_SCANCODE_G, plain(0x22)},
    KeyRow{SDL_SCANCODE_H, plain(0x23)},
    KeyRow{SDL_SCANCODE_J, plain(0x24)},
    KeyRow{SDL_SCANCODE_K, plain(0x25)},
    KeyRow{SDL_SCANCODE_L, plain(0x26)},
    KeyRow{SDL_SCANCODE_SEMICOLON, plain(0x27)},
    KeyRow{SDL_SCANCODE_APOSTROPHE, plain(0x28)},
    KeyRow{SDL_SCANCODE_GRAVE, plain(0x29)},
    KeyRow{SDL_SCANCODE_LSHIFT, plain(0x2A)},
    KeyRow{SDL_SCANCODE_BACKSLASH, plain(0x2B)},
    KeyRow{SDL_SCANCODE_Z, plain(0x2C)},
    KeyRow{SDL_SCANCODE_X, plain(0x2D)},
    KeyRow{SDL_SCANCODE_C, plain(0x2E)},
    KeyRow{SDL_SCANCODE_V, plain(0x2F)},
    KeyRow{SDL_SCANCODE_B, plain(0x30)},
    KeyRow{SDL_SCANCODE_N, plain(0x31)},
    KeyRow{SDL_SCANCODE_M, plain(0x32)},
    KeyRow{SDL_SCANCODE_COMMA, plain(0x33)},
    KeyRow{SDL_SCANCODE_PERIOD, plain(0x34)},
    KeyRow{SDL_SCANCODE_SLASH, plain(0x35)},
    KeyRow{SDL_SCANCODE_RSHIFT, plain(0x36)},
    KeyRow{SDL_SCANCODE_KP_MULTIPLY, plain(0x37)},
    KeyRow{SDL_SCANCODE_LALT, plain(0x38)},
    KeyRow{SDL_SCANCODE_SPACE, plain(0x39)},
    KeyRow{SDL_SCANCODE_CAPSLOCK, plain(0x3A)},
    KeyRow{SDL_SCANCODE_F1, plain(0x3B)},
    KeyRow{SDL_SCANCODE_F2, plain(0x3C)},
    KeyRow{SDL_SCANCODE_F3, plain(0x3D)},
    KeyRow{SDL_SCANCODE_F4, plain(0x3E)},
    KeyRow{SDL_SCANCODE_F5, plain(0x3F)},
    KeyRow{SDL_SCANCODE_F6, plain(0x40)},
    KeyRow{SDL_SCANCODE_F7, plain(0x41)},
    KeyRow{SDL_SCANCODE_F8, plain(0x42)},
    KeyRow{SDL_SCANCODE_F9, plain(0x43)},
    KeyRow{SDL_SCANCODE_F10, plain(0x44)},
    KeyRow{SDL_SCANCODE_NUMLOCKCLEAR, plain(0x45)},
    KeyRow{SDL_SCANCODE_SCROLLLOCK, plain(0x46)},
    KeyRow{SDL_SCANCODE_KP_7, plain(0x47)},
    KeyRow{SDL_SCANCODE_KP_8, plain(0x48)},
    KeyRow{SDL_SCANCODE_KP_9, plain(0x49)},
    KeyRow{SDL_SCANCODE_KP_MINUS, plain(0x4A)},
    KeyRow{SDL_SCANCODE_KP_4, plain(0x4B)},
    KeyRow{SDL_SCANCODE_KP_5, plain(0x4C)},
    KeyRow{SDL_SCANCODE_KP_6, plain(0x4D)},
    KeyRow{SDL_SCANCODE_KP_PLUS, plain(0x4E)},
    KeyRow{SDL_SCANCODE_KP_1, plain(0x4F)},
    KeyRow{SDL_SCANCODE_KP_2, plain(0x50)},
    KeyRow{SDL_SCANCODE_KP_3, plain(0x51)},
    KeyRow{SDL_SCANCODE_KP_0, plain(0x52)},
    KeyRow{SDL_SCANCODE_KP_PERIOD, plain(0x53)},
    KeyRow{SDL_SCANCODE_NONUSBACKSLASH, plain(0x56)},
    KeyRow{SDL_SCANCODE_F11, plain(0x57)},
    KeyRow{SDL_SCANCODE_F12, plain(0x58)},
    // Grey keys: the same codes as their keypad twins, behind E0h.
    KeyRow{SDL_SCANCODE_KP_ENTER, grey(0x1C)},
    KeyRow{SDL_SCANCODE_RCTRL, grey(0x1D)},
    KeyRow{SDL_SCANCODE_KP_DIVIDE, grey(0x35)},
    KeyRow{SDL_SCANCODE_RALT, grey(0x38)},
    KeyRow{SDL_SCANCODE_HOME, grey(0x47)},
    KeyRow{SDL_SCANCODE_UP, grey(0x48)},
    KeyRow{SDL_SCANCODE_PAGEUP, grey(0x49)},
    KeyRow{SDL_SCANCODE_LEFT, grey(0x4B)},
    KeyRow{SDL_SCANCODE_RIGHT, grey(0x4D)},
    KeyRow{SDL_SCANCODE_END, grey(0x4F)},
    KeyRow{SDL_SCANCODE_DOWN, grey(0x50)},
    KeyRow{SDL_SCANCODE_PAGEDOWN, grey(0x51)},
    KeyRow{SDL_SCANCODE_INSERT, grey(0x52)},
    KeyRow{SDL_SCANCODE_DELETE, grey(0x53)},
    KeyRow{SDL_SCANCODE_LGUI, grey(0x5B)},
    KeyRow{SDL_SCANCODE_RGUI, grey(0x5C)},
    KeyRow{SDL_SCANCODE_APPLICATION, grey(0x5D)},
};

}  // namespace

// Searches the table from the top, so the first row for a host key wins and a second row for the
// same key would have no effect. Left Ctrl finds plain 1Dh and Right Ctrl finds grey 1Dh: the code
// alone does not tell them apart, the kind of key does.
std::optional<ScanKey> sdl_scan_key(SDL_Scancode key) {
    for (const KeyRow& row : kKeys) {
        if (row.host == key) return row.pc;
    }
    // Print Screen and Pause end here too, as they have no row: a single ScanKey cannot hold their
    // sequences.
    return std::nullopt;
}

// The special keys must be tested before the lookup, which knows neither of them and would leave
// them without any bytes.
std::vector<uint8_t> set1_codes(SDL_Scancode key, bool down) {
    // Two keys send longer sequences: Print Screen (a fake shift then grey 37h) and Pause,
    // which sends its whole make-and-break sequence on the way down and nothing on the way up.
    if (key == SDL_SCANCODE_PRINTSCREEN) {
        // A break code is the make code with bit 7 set, and the release undoes the press in
        // reverse order: 37h goes up as B7h first, then the fake shift 2Ah as AAh.
        return down ? std::vector<uint8_t>{0xE0, 0x2A, 0xE0, 0x37}
                    : std::vector<uint8_t>{0xE0, 0xB7, 0xE0, 0xAA};
    }
    if (key == SDL_SCANCODE_PAUSE) {
        // The second half releases what the first half pressed: 1Dh becomes 9Dh and 45h becomes
        // C5h. Those codes alone are Left Ctrl and Num Lock, so the E1h prefix is what marks them
        // as Pause.
        return down ? std::vector<uint8_t>{0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}
                    : std::vector<uint8_t>{};
    }
    const auto pc = sdl_scan_key(key);
    // An empty result therefore means either an unknown key or Pause going up, and a caller must
    // take it as nothing to send.
    if (!pc) return {};
    // For example, Escape gives 01h going down and 81h going up, while the grey Up arrow gives E0h
    // 48h and then E0h C8h.
    return down ? make_codes(*pc) : break_codes(*pc);
}

}  // namespace pc::host
