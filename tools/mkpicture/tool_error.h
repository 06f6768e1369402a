// The one error type of mkpicture: a message that the tool prints as it is and exits with 1.
#pragma once

#include <stdexcept>
#include <string>

namespace mkpicture {

struct ToolError : std::runtime_error {
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace mkpicture
