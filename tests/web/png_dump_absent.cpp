// The WebAssembly test programs have no libpng: a key script's snap to a .png fails there, with
// a message that says why. No test run there asks for one.
#include "common/dumps.h"

namespace pc::host {

std::optional<std::string> dump_png(Machine&, const std::filesystem::path& file) {
    return file.string() + ": PNG dumps are not part of the WebAssembly test programs";
}

}  // namespace pc::host
