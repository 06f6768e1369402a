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
    reader_.clear();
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
        reader_.append(std::string_view(buffer, static_cast<size_t>(n)));
        got |= take_events(on_event);
    }
    return got;
}

bool PolledKeys::take_events(const std::function<void(const KittyKeyEvent&)>& on_event) {
    bool got = false;
    // Every key comes as a CSI sequence in this mode; anything else is not a key.
    while (const auto piece = reader_.next()) {
        if (!piece->sequence || piece->sequence->kind != SequenceKind::csi) continue;
        const KittyDecode d = decode_kitty_key(piece->bytes);
        if (d.event) {
            on_event(*d.event);
            got = true;
        }
    }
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
