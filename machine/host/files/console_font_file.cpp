/*
 * Turns a font file into the console's font in two steps, reading and converting; an error from
 * either comes back as text, and conversion errors get the file's name here.
 */
#include "files/console_font_file.h"

#include "psf/psf_font.h"
#include "psf_file/psf_file.h"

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
