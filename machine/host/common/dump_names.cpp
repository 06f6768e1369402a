/*
 * Judges a dump file by its extension alone, without touching the disk; case counts, so ".PNG" is
 * refused.
 */
#include "common/dump_names.h"

namespace pc::host {

std::optional<std::string> check_screen_dump_name(const std::filesystem::path& file) {
    const auto ext = file.extension().string();
    if (ext == ".txt" || ext == ".bin" || ext == ".png") return std::nullopt;
    return "unknown dump format '" + ext + "' (use .txt, .bin or .png)";
}

}  // namespace pc::host
