/*
 * Conversions between code page 437 bytes, Unicode code points and UTF-8 text, one character at a
 * time.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pc::host {

char32_t cp437_to_unicode(uint8_t code);
std::string cp437_to_utf8(uint8_t code);
void append_utf8(std::string& out, char32_t cp);
std::optional<uint8_t> unicode_to_cp437(char32_t cp);

}  // namespace pc::host
