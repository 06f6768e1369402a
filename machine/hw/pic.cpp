#include "hw/pic.h"

namespace pc {

std::optional<int> Pic::pending() const {
    const uint8_t ready = irr_ & static_cast<uint8_t>(~imr_);
    for (int irq = 0; irq < 8; ++irq) {
        const uint8_t bit = static_cast<uint8_t>(1u << irq);
        if (isr_ & bit) return std::nullopt;  // this or a higher priority is being serviced
        if (ready & bit) return irq;
    }
    return std::nullopt;
}

void Pic::acknowledge(int irq) {
    const uint8_t bit = static_cast<uint8_t>(1u << irq);
    irr_ &= static_cast<uint8_t>(~bit);
    isr_ |= bit;
}

void Pic::end_of_interrupt() {
    for (int irq = 0; irq < 8; ++irq) {
        const uint8_t bit = static_cast<uint8_t>(1u << irq);
        if (isr_ & bit) {
            isr_ &= static_cast<uint8_t>(~bit);
            return;
        }
    }
}

uint8_t Pic::read_port(uint16_t port) const {
    if (port == 0x21) return imr_;
    return read_isr_ ? isr_ : irr_;
}

void Pic::write_port(uint16_t port, uint8_t value) {
    if (port == 0x21) {
        imr_ = value;
        return;
    }
    // OCW2: 20h is the non-specific end of interrupt, 60h + n the specific one for level n.
    if ((value & 0xE0) == 0x20) end_of_interrupt();
    if ((value & 0xE0) == 0x60) isr_ &= static_cast<uint8_t>(~(1u << (value & 0x07)));
    // OCW3 selects which register a read of port 20h returns.
    if ((value & 0x98) == 0x08 && (value & 0x02)) read_isr_ = (value & 0x01) != 0;
}

}  // namespace pc
