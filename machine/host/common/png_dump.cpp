// Placeholder until PNG pictures land with the console font and the palette.
#include "common/dumps.h"

namespace pc::host {

std::optional<std::string> dump_png(Machine&, const std::filesystem::path& file) {
    return "cannot write " + file.string() + ": PNG pictures are not available in this build";
}

}  // namespace pc::host
