/*
 * Settles how pictures are sent to a terminal. environment_of turns the process's variables into
 * flags, and choose_protocol weighs those flags and the terminal's own answers in a fixed order of
 * preference. A single table of names serves the lookups in both directions. Nothing here keeps
 * state between calls.
 */
#include "terminal/protocol_choice.h"

#include <array>
#include <string>
#include <utility>

namespace pc::host::term {

namespace {

constexpr std::array<std::pair<std::string_view, PictureProtocol>, 4> kNames = {{
    {"sixel", PictureProtocol::sixel},
    {"kitty", PictureProtocol::kitty},
    {"iterm2", PictureProtocol::iterm2},
    {"symbols", PictureProtocol::symbols},
}};

}  // namespace

// A variable's value in `envp`, or empty.
std::string_view variable(const char* const* envp, std::string_view name) {
    for (; envp && *envp; ++envp) {
        const std::string_view entry = *envp;
        // The size test makes entry[name.size()] valid, and the '=' test keeps a search for TERM
        // from stopping at TERM_PROGRAM=vscode.
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
            return entry.substr(name.size() + 1);
        }
    }
    return {};
}

std::optional<PictureProtocol> protocol_by_name(std::string_view name) {
    for (const auto& [n, p] : kNames) {
        if (n == name) return p;
    }
    return std::nullopt;
}

std::string_view protocol_name(PictureProtocol protocol) {
    for (const auto& [n, p] : kNames) {
        if (p == protocol) return n;
    }
    return {};
}

TerminalEnvironment environment_of(const char* const* envp) {
    TerminalEnvironment env;
    const std::string_view term = variable(envp, "TERM");
    const std::string_view program = variable(envp, "TERM_PROGRAM");
    // Terminal multiplexers pass neither protocol through to the outer terminal as they are.
    env.multiplexer = term.starts_with("screen") || term.starts_with("tmux");
    // All other flags stay false here, so a KITTY_WINDOW_ID inherited from the outer terminal does
    // not count inside tmux.
    if (env.multiplexer) return env;
    env.kitty = term == "xterm-kitty" || term == "xterm-ghostty" || program == "WezTerm" ||
                program == "ghostty" || !variable(envp, "KITTY_WINDOW_ID").empty();
    env.iterm2 = program == "iTerm.app" || program == "vscode";
    env.sextants = draws_sextants(term, program);
    return env;
}

bool draws_sextants(std::string_view term, std::string_view name) {
    for (const std::string_view known : {"kitty", "foot", "WezTerm", "ghostty"}) {
        // The name must begin with a known word, but TERM may hold it anywhere: "xterm-kitty"
        // matches through "kitty".
        if (name.starts_with(known) || term.find(known) != std::string_view::npos) return true;
    }
    return false;
}

PictureProtocol choose_protocol(const TerminalEnvironment& env, const TerminalAnswers& answers) {
    // The order matters: a terminal that answers for both kitty graphics and sixel gets kitty.
    if (env.kitty || answers.kitty_graphics) return PictureProtocol::kitty;
    if (env.iterm2) return PictureProtocol::iterm2;
    if (answers.sixel) return PictureProtocol::sixel;
    return PictureProtocol::symbols;
}

}  // namespace pc::host::term
