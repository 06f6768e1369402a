// The page's keys: the browser's names of physical keys to scan-code set 1, make and break.
#include "web/web_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pc::host {
namespace {

// What the page sends for the key going down (make) or up (break).
std::vector<uint8_t> codes_of(const char* code, bool down) {
    const auto key = scan_key_of(code);
    if (!key) return {};
    return down ? make_codes(*key) : break_codes(*key);
}

TEST(WebKeys, CodesToMakeAndBreak) {
    struct Case {
        const char* code;
        std::vector<uint8_t> make, brk;
    };
    const Case cases[] = {
        {"KeyA", {0x1E}, {0x9E}},
        {"KeyY", {0x15}, {0x95}},
        {"Digit0", {0x0B}, {0x8B}},
        {"Enter", {0x1C}, {0x9C}},
        {"Escape", {0x01}, {0x81}},
        {"ShiftLeft", {0x2A}, {0xAA}},
        {"ControlLeft", {0x1D}, {0x9D}},
        {"F4", {0x3E}, {0xBE}},
        {"F12", {0x58}, {0xD8}},
        {"Numpad8", {0x48}, {0xC8}},  // the keypad's up arrow is no grey key
        // Grey keys come with the E0h prefix, on both edges.
        {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},
        {"ArrowRight", {0xE0, 0x4D}, {0xE0, 0xCD}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"Delete", {0xE0, 0x53}, {0xE0, 0xD3}},
        // Keys a PC keyboard has not, and names the browser never gives.
        {"AudioVolumeUp", {}, {}},
        {"", {}, {}},
        {"keya", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codes_of(c.code, true), c.make) << c.code;
        EXPECT_EQ(codes_of(c.code, false), c.brk) << c.code;
    }
}

}  // namespace
}  // namespace pc::host
