#include "hw/keyboard_controller.h"

#include "hw/pic.h"

namespace pc {

void KeyboardController::update(Pic& pic) {
    if (output_full_ || queue_.empty()) return;
    data_ = queue_.front();
    queue_.pop_front();
    output_full_ = true;
    pic.raise(1);
}

uint8_t KeyboardController::read_data() {
    output_full_ = false;
    return data_;
}

void KeyboardController::write_port_b(uint8_t value) {
    // Bit 7 high then low clears the keyboard latch on the PC/XT.
    if ((port_b_ & 0x80) && !(value & 0x80)) ++acks_;
    port_b_ = value;
}

}  // namespace pc
