// A device that answers on I/O ports (the EGA registers, for instance); the machine routes IN and
// OUT to the device mapped at the port.
#pragma once

#include <cstdint>

namespace pc {

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t in8(uint16_t port) = 0;
    virtual void out8(uint16_t port, uint8_t value) = 0;
};

}  // namespace pc
