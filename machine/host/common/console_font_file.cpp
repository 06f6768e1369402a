// The console font read from a file, compressed or not.
#include "common/console_font.h"
#include "common/psf_font.h"

namespace pc::host {

std::variant<ConsoleFont, std::string> load_console_font(const std::filesystem::path& file) {
    auto raw = psf::load_psf(file);
    if (auto* error = std::get_if<std::string>(&raw)) return *error;
    auto font = console_font_of(std::get<psf::PsfFont>(raw));
    if (auto* error = std::get_if<std::string>(&font)) {
        return "console font " + file.string() + ": " + *error;
    }
    return font;
}

}  // namespace pc::host
