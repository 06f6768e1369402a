// The 8259 interrupt controller, as far as a DOS program sees it: eight request lines, a mask,
// an in-service register, and the end of interrupt (20h, or 60h + level, written to port 20h).
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Pic {
  public:
    static constexpr uint8_t kVectorBase = 8;  // IRQ n arrives as interrupt 8 + n

    void raise(int irq) { irr_ |= static_cast<uint8_t>(1u << irq); }
    // The line to service now: requested, unmasked, and of higher priority than anything still in
    // service (an interrupt is not delivered again before its end of interrupt).
    std::optional<int> pending() const;
    // The CPU takes the interrupt: request moves to in-service.
    void acknowledge(int irq);
    void end_of_interrupt();  // non-specific: clears the highest-priority in-service bit

    uint8_t read_port(uint16_t port) const;
    void write_port(uint16_t port, uint8_t value);

    uint8_t in_service() const { return isr_; }
    uint8_t requested() const { return irr_; }

  private:
    uint8_t irr_ = 0;
    uint8_t isr_ = 0;
    uint8_t imr_ = 0;
    bool read_isr_ = false;
};

}  // namespace pc
