#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::host {

char32_t cp437_to_unicode(uint8_t code);
std::string cp437_to_utf8(uint8_t code);
void append_utf8(std::string& out, char32_t cp);
std::optional<uint8_t> unicode_to_cp437(char32_t cp);
// What a program wrote (DOS text, in code page 437) in UTF-8: the control codes stay controls
// (line ends, tabs), the characters from 80h up are the code page's (84h: ä).
std::string dos_text_to_utf8(std::string_view text);

}  // namespace pc::host
