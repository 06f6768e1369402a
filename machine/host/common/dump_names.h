// The formats a screen dump is named for: a key script's snapshot and the launcher's
// --dump-screen take the format from the file's extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pc::host {

// Why no screen dump can be named `file`: an extension that names no format. Nothing when one
// can; checked before a run, so that a mistake does not show only at its end.
std::optional<std::string> check_screen_dump_name(const std::filesystem::path& file);

}  // namespace pc::host
