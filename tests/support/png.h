// PNG files read back with libpng, as 8-bit RGB.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "support/xwd.h"

namespace pc::test {

// The picture, or nothing with libpng's reason in `error`.
std::optional<Capture> read_png(const std::filesystem::path& file, std::string& error);

}  // namespace pc::test
