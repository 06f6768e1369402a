// What the terminal front-end reads: the terminal's bytes as PC key presses (through ncurses,
// the fallback escape decoder, or kitty key events while a program polls held keys), the keys
// typed before the start, the host chords, and the keys held back while the screen is hidden.
#pragma once

#include <unistd.h>
#include <wchar.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/host_chords.h"
#include "core/machine.h"
#include "terminal/escape_decoder.h"
#include "terminal/polled_keys.h"
#include "terminal/terminal_answers.h"

namespace pc::host::term {

class TerminalPresenter;

class TerminalInput {
  public:
    // What the keys ask of the front-end that owns them.
    class Owner {
      public:
        virtual MachineTime now() const = 0;
        // A host chord was given (ChordAction other than pass): do what it asks.
        virtual void chord_given(Machine& m, ChordAction action) = 0;
        virtual void resized(Machine& m) = 0;
        // The key reporting is to change: the sequences that undo it are to be armed again.
        virtual void rearm() = 0;
        // A key typed a character that does not reach the program: beep, and say `line` once.
        virtual void not_typed(Machine& m, const std::string& line) = 0;

      protected:
        ~Owner() = default;
    };

    // `typed`: what was typed before the program started, as keys are sent in raw mode.
    TerminalInput(Owner& owner, const TerminalPresenter& screen, TerminalProbe& probe,
                  TermFamily family, bool unicode, std::string typed);

    // Reads everything the terminal has sent; true if the program got a key.
    bool take_input(Machine& m);
    // Keys typed before the program started, and while the terminal was asked about itself.
    bool take_typed(Machine& m);
    // Keys typed while the terminal was too small to show the screen reach the program only
    // once it has been shown again: nobody answers a prompt they have not seen. True if any
    // went to the program.
    bool release_held_keys(Machine& m);
    bool holding_keys() const { return !held_.empty(); }

    // Whether the program reads held keys through its own keyboard handler (as setup does):
    // then keys need their releases (kitty protocol) or a time held down (held_keys.h).
    void follow_polling(Machine& m);
    bool polling() const { return keys_.polling(); }
    // When a held key is to go up; 0 when none is held.
    MachineTime next_release() const { return keys_.held().next_release(); }

    bool chord_pending() const { return chords_.prefix_pending(); }
    // What puts the terminal's key reporting back, for the sequences written when leaving.
    std::string leave_sequence() const { return keys_.leave_sequence(); }
    // Puts the key reporting back; false if the terminal refused it (it has gone).
    [[nodiscard]] bool leave() { return keys_.leave(); }

  private:
    // A key as the user presses it, or one typed before the program could look (held_keys.h).
    enum class Press { live, typed_ahead };

    bool take_polled_keys(Machine& m);
    void take_key_event(Machine& m, const KittyKeyEvent& e);
    bool take_escape(Machine& m);
    // The next key or character as ncurses' wget_wch gives it.
    int read_one(wint_t& ch) const;
    bool handle_key(Machine& m, const HostKey& key, Press press = Press::live);
    // A character that no US key types: into the BIOS buffer in its turn among the keys.
    bool type_character(Machine& m, char32_t character);
    // Types the characters of the bytes from 80h up that begin `bytes`; how many bytes it took.
    // `got` becomes true if the program got one.
    size_t type_non_ascii(Machine& m, std::string_view bytes, bool& got);
    // False when the key was a host chord (and did what it asks for).
    bool chord_passes(Machine& m, const HostKey& key);

    Owner& owner_;
    const TerminalPresenter& screen_;
    TerminalProbe& probe_;
    TermFamily family_;
    bool unicode_;
    std::string typed_;
    HostChords chords_;
    PolledKeys keys_{STDIN_FILENO, STDOUT_FILENO};
    // Make and break codes, and characters typed with no key, kept back while the screen is
    // hidden.
    struct Held {
        uint8_t code;
        bool character;
    };
    std::vector<Held> held_;
};

}  // namespace pc::host::term
