/*
 * Passes queued scan codes on through a single output byte, the next one only after the last was
 * read. A character without a key holds up update at the front until take_character removes it,
 * which keeps the order of typing.
 */
#include "hw/keyboard_controller.h"

#include "hw/pic.h"

namespace pc {

void KeyboardController::enqueue_typed(std::span<const uint8_t> make_codes, TypedChar typed) {
    if (make_codes.empty()) return;
    enqueue(make_codes.first(make_codes.size() - 1));
    queue_.push_back(Entry{make_codes.back(), typed, false});
}

void KeyboardController::update(Pic& pic) {
    if (output_full_ || queue_.empty() || queue_.front().character_only) return;
    data_ = queue_.front().code;
    typed_ = queue_.front().typed;
    queue_.pop_front();
    output_full_ = true;
    pic.raise(1);
}

std::optional<uint8_t> KeyboardController::take_character() {
    if (output_full_ || queue_.empty() || !queue_.front().character_only) return std::nullopt;
    const uint8_t c = queue_.front().typed.code;
    queue_.pop_front();
    return c;
}

uint8_t KeyboardController::read_data() {
    // Only the flag is cleared, so reading again before the next update returns the same byte.
    output_full_ = false;
    return data_;
}

void KeyboardController::write_port_b(uint8_t value) {
    // Bit 7 high then low clears the keyboard latch on the PC/XT.
    if ((port_b_ & 0x80) && !(value & 0x80)) ++acks_;
    port_b_ = value;
}

}  // namespace pc
