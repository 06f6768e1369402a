// The window's keys with the characters the person's own keyboard layout types: SDL sends a
// key going down, then the text it typed (AltGr, dead keys and compose as the desktop gives
// them). Each key goes to the machine with the scan code of its position, paired with that
// text's character in code page 437; text that comes with no key (an input method's commit) is
// typed as characters of their own.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>
#include <optional>
#include <string>

#include "core/machine.h"

namespace pc::host {

class TypedKeys {
  public:
    // Told, with the line to say, of each character that is not typed (no such character in
    // code page 437).
    using NotTyped = std::function<void(const std::string& line)>;
    explicit TypedKeys(NotTyped not_typed) : not_typed_(std::move(not_typed)) {}

    // A key going down that the host chords passed. It waits for the text that may follow.
    void key_down(Machine& m, const SDL_KeyboardEvent& key);
    // A key going up.
    void key_up(Machine& m, const SDL_KeyboardEvent& key);
    void text(Machine& m, const char* utf8);
    // The events read so far are all there are: a key still waiting typed no text.
    void flush(Machine& m);

  private:
    // The key waiting for its text goes in with `typed`.
    void send_pending(Machine& m, TypedChar typed);

    NotTyped not_typed_;
    std::optional<SDL_KeyboardEvent> pending_;
};

}  // namespace pc::host
