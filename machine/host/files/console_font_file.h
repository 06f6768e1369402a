// The console font read from a Linux console font file, gzip-compressed or not.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "common/console_font.h"

namespace pc::host {

inline constexpr const char* kDefaultConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";

// The font, or a one-line error that names the file.
std::variant<ConsoleFont, std::string> load_console_font(
    const std::filesystem::path& file = kDefaultConsoleFont);

}  // namespace pc::host
