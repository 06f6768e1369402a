// PNG files read back with libpng, as 8-bit RGB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "support/xwd.h"

namespace pc::test {

// The picture, or nothing with libpng's reason in `error`.
std::optional<Capture> read_png(const std::filesystem::path& file, std::string& error);
// The same from a PNG file's bytes in memory.
std::optional<Capture> read_png_bytes(std::span<const uint8_t> bytes, std::string& error);

}  // namespace pc::test
