// How the terminal is asked to show a picture, and which way is chosen when not forced.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/terminal_answers.h"

namespace pc::host::term {

enum class PictureProtocol { sixel, kitty, iterm2, symbols };

// The names of --terminal-graphics ("auto" is no protocol: detection).
std::optional<PictureProtocol> protocol_by_name(std::string_view name);
std::string_view protocol_name(PictureProtocol protocol);

// What the environment says of the terminal (its own variables, as terminals set them).
struct TerminalEnvironment {
    bool kitty = false;        // the kitty graphics protocol: kitty, WezTerm, Ghostty
    bool iterm2 = false;       // iTerm2's inline images: iTerm2, WezTerm, VS Code's terminal
    bool sextants = false;     // draws the sextant symbols itself (see draws_sextants)
    bool multiplexer = false;  // inside screen or tmux
};
TerminalEnvironment environment_of(const char* const* envp);

// A variable's value in `envp` (as `environ` holds them), or empty.
std::string_view variable(const char* const* envp, std::string_view name);

// Whether a terminal, by its TERM or by the name it gives itself (its version answer, as
// tmux reports it), draws the sextant symbols itself rather than leaving them to a font that
// may lack them: kitty, foot, WezTerm, Ghostty.
bool draws_sextants(std::string_view term, std::string_view name);

// The environment first (its answer is certain and costs no round trip), then the answers.
PictureProtocol choose_protocol(const TerminalEnvironment& env, const TerminalAnswers& answers);

}  // namespace pc::host::term
