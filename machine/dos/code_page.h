// Code page 437, the PC's character set, as DOS names use it: the upper-case table DOS applies to
// every name a program gives, and the conversion between the bytes of a name and the UTF-8 that
// host file systems hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// The capital DOS makes of `c` in a name: a to z, and the accented letters of 80h-A4h that have
// a capital of their own (84h ä to 8Eh Ä) or, lacking one, the plain capital (85h à to A).
char dos_upper(char c);

// The character `code` stands for, as Unicode.
char32_t unicode_of(uint8_t code);

// A host name in UTF-8 as code page 437 bytes: nothing when it is not UTF-8, or holds a character
// that code page 437 lacks. Characters below 20h are their own bytes.
std::optional<std::string> cp437_from_utf8(std::string_view utf8);

// Code page 437 bytes as UTF-8, for a name made on the host.
std::string utf8_from_cp437(std::string_view cp437);

// The next character of `utf8` from `at` (moved past it), or nothing for a byte that starts no
// well-formed UTF-8 sequence (`at` then moves one byte on).
std::optional<char32_t> next_utf8(std::string_view utf8, size_t& at);

// The code page 437 byte of a character, if it has one.
std::optional<uint8_t> cp437_of(char32_t c);

}  // namespace pc::dos
