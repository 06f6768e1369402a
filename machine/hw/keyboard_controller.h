// The keyboard side of the PC: scan codes (set 1) queue up in the controller, one at a time is
// presented at port 60h with IRQ 1, and port 61h carries the acknowledge pulse of the PC/XT.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

namespace pc {

class Pic;

class KeyboardController {
  public:
    void enqueue(uint8_t scan_code) { queue_.push_back(scan_code); }
    void enqueue(std::span<const uint8_t> scan_codes) {
        queue_.insert(queue_.end(), scan_codes.begin(), scan_codes.end());
    }
    // Moves the next queued code into the output buffer once the last one was read.
    void update(Pic& pic);

    uint8_t read_data();                                                // port 60h
    uint8_t read_status() const { return output_full_ ? 0x1D : 0x1C; }  // port 64h
    uint8_t read_port_b() const { return port_b_; }                     // port 61h
    void write_port_b(uint8_t value);

    bool idle() const { return queue_.empty() && !output_full_; }
    uint64_t acknowledge_pulses() const { return acks_; }

  private:
    std::deque<uint8_t> queue_;
    uint8_t data_ = 0;
    bool output_full_ = false;
    uint8_t port_b_ = 0x30;
    uint64_t acks_ = 0;
};

}  // namespace pc
