// Terminal multiplexers (tmux, screen) stand between the program and the terminal that shows
// it: they keep their own copy of each pane's text, answer the terminal queries themselves, and
// drop image sequences. tmux (3.3 and later) hands a sequence on to the terminal outside it, as
// it is, when the pane's option allow-passthrough is on and the sequence comes wrapped as
// ESC P tmux; ... ESC \ with every ESC inside doubled. Where that is off, or under screen, only
// symbols show the picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/protocol_choice.h"

namespace pc::host::term {

enum class Multiplexer { none, tmux, screen };

// Which multiplexer the environment says the program runs in (they set TMUX and STY).
Multiplexer multiplexer_of(const char* const* envp);

// What tmux knows of the pane and of the terminal outside it.
struct TmuxPane {
    bool passthrough = false;    // allow-passthrough is on for the pane
    std::string outer_term;      // the outer terminal's TERM (tmux's client_termname)
    std::string outer_features;  // what tmux found it has (client_termfeatures)
    std::string outer_type;      // its own name and version (client_termtype)
    int top = 0, left = 0;       // the pane's first cell in the outer terminal
};

// The format that `tmux display-message -p` is asked to fill, and its answer read back (empty
// when it is not one).
inline constexpr std::string_view kTmuxPaneFormat =
    "#{allow-passthrough}|#{client_termname}|#{client_termfeatures}|#{client_termtype}|"
    "#{pane_top}|#{pane_left}|#{status}|#{status-position}";
std::optional<TmuxPane> parse_tmux_pane(std::string_view answer);

// Asks the tmux server about the pane `pane_id` (TMUX_PANE); empty when tmux does not answer
// within a short time.
std::optional<TmuxPane> ask_tmux(const char* pane_id);

// The picture protocol of the terminal outside tmux, as far as tmux knows it: by the TERM it
// was attached with, by the name the terminal gave itself when tmux asked (XTVERSION), or
// sixel where tmux found it among the terminal's features; else none.
std::optional<PictureProtocol> outer_protocol(const TmuxPane& pane);

// `bytes` wrapped for tmux's passthrough, after a move of the outer terminal's cursor to the
// pane's `row` and `column` (counted from 0): tmux does not move that cursor for what passes
// through.
std::string tmux_passthrough(const TmuxPane& pane, int row, int column, std::string_view bytes);

}  // namespace pc::host::term
