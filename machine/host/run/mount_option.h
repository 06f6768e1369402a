// `--mount X=PATH[,PATH...]` as text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pc::host {

// As `parse_mount` fills it, `drive` is a capital letter and `disks` keeps the order typed, never
// empty.
struct MountRequest {
    char drive;
    std::vector<std::filesystem::path> disks;
};

std::variant<MountRequest, std::string> parse_mount(std::string_view text);

}  // namespace pc::host
