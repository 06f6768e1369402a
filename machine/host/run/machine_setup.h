// A machine set up for a run: its drives mounted and the drive it starts on. The command line
// and the page set a machine up alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"

namespace pc::host {

// Mounts each `X=PATH[,PATH...]` of `mounts`; without one for C, the current directory is C.
// One line for the user when a mount fails.
std::optional<std::string> mount_drives(Machine& m, const std::vector<std::string>& mounts);

// Makes `asked` ("A" or "A:") the current drive; when nothing is asked, the first removable
// drive, else C. One line for the user when `asked` names no mounted drive.
std::optional<std::string> set_start_drive(Machine& m, const std::string& asked);

}  // namespace pc::host
