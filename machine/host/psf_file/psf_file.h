// A PC Screen Font file read from the host, gzip-compressed or not (through zlib).
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "psf/psf_font.h"

namespace pc::psf {

// The font in a file, compressed or not, or a one-line error that names the file.
std::variant<PsfFont, std::string> load_psf(const std::filesystem::path& file);

}  // namespace pc::psf
