#include "terminal/terminal_input.h"

#include <curses.h>

#include <algorithm>
#include <utility>

#include "common/cp437.h"
#include "common/typed_text.h"
#include "terminal/curses_keys.h"
#include "terminal/terminal_presenter.h"

namespace pc::host::term {

TerminalInput::TerminalInput(Owner& owner, const TerminalPresenter& screen, TerminalProbe& probe,
                             TermFamily family, bool unicode, std::string typed)
    : owner_(owner),
      screen_(screen),
      probe_(probe),
      family_(family),
      unicode_(unicode),
      typed_(std::move(typed)) {}

bool TerminalInput::release_held_keys(Machine& m) {
    if (held_.empty() || screen_.screen_hidden()) return false;
    for (const Held& held : held_) {
        if (held.character) {
            m.keyboard_controller().enqueue_character(held.code);
        } else {
            m.keyboard_controller().enqueue(held.code);
        }
    }
    held_.clear();
    return true;
}

void TerminalInput::follow_polling(Machine& m) {
    const bool polling = m.program_has_keyboard_handler();
    if (keys_.set_polling(polling, probe_)) {
        // Undone by the signal handler from before it is on until after it is off.
        if (keys_.kitty()) owner_.rearm();
        keys_.send_mode();
        if (!keys_.kitty()) owner_.rearm();
    }
}

bool TerminalInput::take_polled_keys(Machine& m) {
    follow_polling(m);
    // Releases that are due go out before new events are read, so a key pressed again goes up
    // before it goes down.
    const auto due = keys_.held().release_due(owner_.now());
    const auto typed_ahead = keys_.held().release_typed_ahead(m.timer_interrupts());
    m.keyboard_controller().enqueue(due);
    m.keyboard_controller().enqueue(typed_ahead);
    bool got = !due.empty() || !typed_ahead.empty();
    if (keys_.kitty()) {
        got |= keys_.read_events([&](const KittyKeyEvent& e) { take_key_event(m, e); });
    }
    return got;
}

void TerminalInput::take_key_event(Machine& m, const KittyKeyEvent& e) {
    // Only presses of ordinary keys feed the chord; a release fed as well would count one
    // keystroke twice.
    if (e.type == KeyEventType::press && !e.modifier && !chord_passes(m, {e.key, e.mods})) {
        return;
    }
    const MachineTime now = owner_.now();
    const auto codes = e.type == KeyEventType::release ? keys_.held().key_up(e.key, now)
                                                       : keys_.held().key_down(e.key, now);
    m.keyboard_controller().enqueue(codes);
}

// Decoded as take_input decodes what ncurses leaves undecoded.
bool TerminalInput::take_typed(Machine& m) {
    std::string bytes = std::exchange(typed_, std::string());
    bytes += probe_.take_typed();
    bool got = false;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const auto c = static_cast<unsigned char>(rest.front());
        if (c == 0x1B) {
            const EscapeDecode decoded = decode_escape(rest, family_);
            if (decoded.key) got |= handle_key(m, *decoded.key, Press::typed_ahead);
            rest.remove_prefix(std::max<size_t>(decoded.consumed, 1));
        } else if (c >= 0x80) {
            rest.remove_prefix(type_non_ascii(m, rest, got));
        } else {
            if (const auto key = key_for_ascii(c)) got |= handle_key(m, *key, Press::typed_ahead);
            rest.remove_prefix(1);
        }
    }
    return got;
}

bool TerminalInput::take_input(Machine& m) {
    bool got = take_polled_keys(m);
    if (keys_.kitty()) return got;
    wint_t ch = 0;
    int rc = 0;
    bool undecoded = false;  // the last byte read could not be decoded
    while ((rc = read_one(ch)) != ERR) {
        if (rc == KEY_CODE_YES) {
            const int code = static_cast<int>(ch);
            if (code == KEY_RESIZE) {
                owner_.resized(m);
            } else if (const auto key = key_for_curses(code, keyname(code) ? keyname(code) : "")) {
                got |= handle_key(m, *key);
            }
        } else if (ch == 0x1B) {
            got |= take_escape(m);
        } else if (ch >= 0x80) {
            // Outside UTF-8 the bytes of one character come one by one: one key, one beep.
            if (unicode_ || !undecoded) got |= type_character(m, static_cast<char32_t>(ch));
            undecoded = !unicode_;
            continue;
        } else if (const auto key = key_for_ascii(static_cast<char32_t>(ch))) {
            got |= handle_key(m, *key);
        }
        undecoded = false;
    }
    return got;
}

int TerminalInput::read_one(wint_t& ch) const {
    if (unicode_) return wget_wch(stdscr, &ch);
    // Outside UTF-8, ncurses' own decoding stops at a byte from 80h up and takes nothing after
    // it: the bytes are read as they are.
    const int got = wgetch(stdscr);
    if (got == ERR) return ERR;
    ch = static_cast<wint_t>(got);
    return got >= KEY_MIN ? KEY_CODE_YES : OK;
}

// An ESC that ncurses did not make a key of: collect what came with it and decode that.
bool TerminalInput::take_escape(Machine& m) {
    std::string bytes = "\x1b";
    wint_t ch = 0;
    for (;;) {
        const int rc = wget_wch(stdscr, &ch);
        if (rc == ERR) break;
        if (rc == KEY_CODE_YES) {
            // Pushed back, so that the loop in take_input meets it next as a key of its own.
            ungetch(static_cast<int>(ch));
            break;
        }
        if (ch == 0x1B || ch < 0x20 || ch >= 0x7F) {
            unget_wch(static_cast<wchar_t>(ch));
            break;
        }
        bytes += static_cast<char>(ch);
    }
    const EscapeDecode decoded = decode_escape(bytes, family_);
    bool got = decoded.key ? handle_key(m, *decoded.key) : false;
    // What the decoder did not use was typed as plain keys and is passed on, not lost.
    for (size_t i = decoded.consumed; i < bytes.size(); ++i) {
        if (const auto key = key_for_ascii(static_cast<unsigned char>(bytes[i]))) {
            got |= handle_key(m, *key);
        }
    }
    return got;
}

bool TerminalInput::handle_key(Machine& m, const HostKey& key, Press press) {
    if (!chord_passes(m, key)) return false;
    if (keys_.polling()) {
        const auto codes = press == Press::typed_ahead
                               ? keys_.held().press_typed_ahead(key, m.timer_interrupts())
                               : keys_.held().press(key, owner_.now());
        m.keyboard_controller().enqueue(codes);
        return true;
    }
    const auto codes = press_codes(key);
    // Keys typed while the text screen is hidden wait until it shows again (the terminal may
    // fit already while what shows is still the message).
    if (!TerminalPresenter::shows_picture(m) && (screen_.screen_hidden() || !held_.empty())) {
        for (const uint8_t code : codes) held_.push_back(Held{code, false});
        return false;
    }
    m.keyboard_controller().enqueue(codes);
    return true;
}

bool TerminalInput::type_character(Machine& m, char32_t character) {
    // Without UTF-8 the terminal's bytes from 80h up are no characters this side can name.
    if (!unicode_) {
        owner_.not_typed(m, std::string(kUndecodedKeyLine));
        return false;
    }
    const auto code = unicode_to_cp437(character);
    if (!code) {
        owner_.not_typed(m, not_typed_line(character));
        return false;
    }
    if (!keys_.polling() && !TerminalPresenter::shows_picture(m) &&
        (screen_.screen_hidden() || !held_.empty())) {
        held_.push_back(Held{*code, true});
        return false;
    }
    m.keyboard_controller().enqueue_character(*code);
    return true;
}

size_t TerminalInput::type_non_ascii(Machine& m, std::string_view bytes, bool& got) {
    size_t length = 0;
    while (length < bytes.size() && static_cast<unsigned char>(bytes[length]) >= 0x80) ++length;
    if (!unicode_) {
        // One key, one beep, however many bytes its character took.
        owner_.not_typed(m, std::string(kUndecodedKeyLine));
        return length;
    }
    for (const TypedCharacter& c : typed_characters(bytes.substr(0, length))) {
        got |= type_character(m, c.unicode);
    }
    return length;
}

bool TerminalInput::chord_passes(Machine& m, const HostKey& key) {
    const ChordAction action = chords_.feed(chord_key(key));
    if (action == ChordAction::pass) return true;
    // A power-off throws MachineStop from here, so callers may not get control back.
    owner_.chord_given(m, action);
    return false;
}

}  // namespace pc::host::term
