// Pictures of the machine for tests and scripts: the screen as text, raw video memory or PNG,
// and a JSON report of the machine's state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/dump_names.h"
#include "core/machine.h"
#include "run/program_run.h"

namespace pc::host {

// The screen as 25 lines of 80 characters, UTF-8, each line ending in "\n".
std::string screen_text(const Machine& m);

// Writes the screen in the format its extension names (.txt, .bin, .png). Returns an error line.
std::optional<std::string> dump_screen(Machine& m, const std::filesystem::path& file);

// Why no dump can be written to `file` at all: its folder is not there.
std::optional<std::string> check_dump_folder(const std::filesystem::path& file);

std::string state_json(Machine& m, const RunSummary& run);
std::optional<std::string> dump_state(Machine& m, const RunSummary& run,
                                      const std::filesystem::path& file);

// Writes a PNG of the current screen; set by the layer that can draw one (font or palette).
std::optional<std::string> dump_png(Machine& m, const std::filesystem::path& file);

}  // namespace pc::host
