// Keys for a program that has its own keyboard handler and polls a table of held keys: real
// press, repeat and release events where the terminal offers the kitty keyboard protocol, and
// otherwise presses held down for a while (held_keys.h).
#pragma once

#include <functional>
#include <string>

#include "terminal/csi_reader.h"
#include "terminal/held_keys.h"
#include "terminal/kitty_keys.h"
#include "terminal/terminal_answers.h"

namespace pc::host::term {

class PolledKeys {
  public:
    PolledKeys(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {}
    ~PolledKeys();
    PolledKeys(const PolledKeys&) = delete;
    PolledKeys& operator=(const PolledKeys&) = delete;

    // Whether the program now polls held keys. The first time it does, the terminal is asked
    // whether it has the kitty keyboard protocol; if so the protocol is to be on while the
    // program polls and off again when it stops. True when the terminal's mode is to change:
    // then send_mode tells the terminal (the caller first makes sure that the mode is undone
    // if the process is ended before it can leave as usual); a terminal that has gone ends the
    // run (write_all.h).
    bool set_polling(bool polling, TerminalProbe& probe);
    void send_mode() const;
    bool polling() const { return polling_; }
    // Key events come from the terminal as kitty sequences (read them with read_events).
    bool kitty() const { return kitty_on_; }

    // Reads what the terminal has sent and hands over each key event; false when nothing came.
    bool read_events(const std::function<void(const KittyKeyEvent&)>& on_event);

    HeldKeys& held() { return held_; }
    const HeldKeys& held() const { return held_; }
    // What puts the terminal's key reporting back, for the sequences written when leaving.
    std::string leave_sequence() const;
    // Puts the key reporting back; false if the terminal refused it (it has gone).
    [[nodiscard]] bool leave();

    // The longest key event kept while its end is awaited (a key code with its alternates,
    // modifiers and event type, and a few characters of text, is well under this): a longer one
    // is no key, and reading goes on after its ESC.
    static constexpr size_t kLongestKeyEvent = 128;

  private:
    bool take_events(const std::function<void(const KittyKeyEvent&)>& on_event);

    int in_, out_;
    bool polling_ = false;
    bool kitty_on_ = false;
    CsiReader reader_{kLongestKeyEvent};
    HeldKeys held_;
};

}  // namespace pc::host::term
