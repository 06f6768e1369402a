#include "terminal/polled_keys.h"

#include <poll.h>
#include <unistd.h>

#include "terminal/write_all.h"

namespace pc::host::term {

PolledKeys::~PolledKeys() {
    // Past the run: a terminal that has gone has nothing to be put back.
    static_cast<void>(leave());
}

bool PolledKeys::set_polling(bool polling, TerminalProbe& probe) {
    if (polling == polling_) return false;
    polling_ = polling;
    const bool want_kitty = polling && probe.keyboard().kitty_keyboard;
    if (want_kitty == kitty_on_) return false;
    kitty_on_ = want_kitty;
    pending_.clear();
    return true;
}

void PolledKeys::send_mode() const {
    send_or_stop(out_, kitty_on_ ? kKittyKeysOn : kKittyKeysOff);
}

bool PolledKeys::read_events(const std::function<void(const KittyKeyEvent&)>& on_event) {
    char buffer[512];
    bool got = false;
    for (;;) {
        // The terminal is in raw mode with blocking reads: read only what has arrived.
        pollfd ready{in_, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) break;
        const ssize_t n = ::read(in_, buffer, sizeof buffer);
        if (n <= 0) break;
        pending_.append(buffer, static_cast<size_t>(n));
        got |= take_events(on_event);
    }
    return got;
}

bool PolledKeys::take_events(const std::function<void(const KittyKeyEvent&)>& on_event) {
    bool got = false;
    size_t at = 0;
    while (at < pending_.size()) {
        const std::string_view rest = std::string_view(pending_).substr(at);
        if (rest.front() != '\x1b') {
            ++at;  // every key comes as a sequence in this mode; anything else is not a key
            continue;
        }
        if (rest.size() < 2) break;
        if (rest[1] != '[') {
            ++at;
            continue;
        }
        const KittyDecode d = decode_kitty_key(rest);
        if (d.consumed == 0) {
            // The rest of the sequence is still on its way, unless it is longer than any key
            // event: then it is no key, and reading goes on after its ESC (its other bytes are
            // skipped as above).
            if (rest.size() <= kLongestKeyEvent) break;
            ++at;
            continue;
        }
        at += d.consumed;
        if (d.event) {
            on_event(*d.event);
            got = true;
        }
    }
    pending_.erase(0, at);
    return got;
}

std::string PolledKeys::leave_sequence() const {
    return kitty_on_ ? std::string(kKittyKeysOff) : std::string();
}

bool PolledKeys::leave() {
    if (!kitty_on_) return true;
    kitty_on_ = false;
    return write_all(out_, kKittyKeysOff);
}

}  // namespace pc::host::term
