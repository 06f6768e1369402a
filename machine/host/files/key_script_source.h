// Where a key script comes from: a file, or standard input for "-". A script that cannot be
// read is an error that names the file and why, never an empty script.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace pc::host {

// Larger than any script a person writes; a file this large is taken for a mistake
// (`--keys /dev/zero`), which would otherwise be read until memory runs out.
inline constexpr size_t kMaxKeyScriptBytes = 16 << 20;

struct ScriptText {
    std::string text;
};

// The whole text of the script `source` names ("-" for standard input), or an error line for
// the user that starts with "--keys SOURCE: ".
std::variant<ScriptText, std::string> read_key_script_source(const std::string& source);

}  // namespace pc::host
