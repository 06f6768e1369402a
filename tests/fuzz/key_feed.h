// A front-end for fuzz cases: hands the machine one BIOS key word each time it waits for a key,
// lets a case act just before a key is handed over (a disk change, a look at the screen), lets
// delays pass at once, and stops the run when the keys are used up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "bios/keyboard.h"
#include "core/frontend.h"
#include "core/machine.h"

namespace fuzz_support {

class KeyFeed : public pc::Frontend {
  public:
    // Called with the number of the key about to be handed over, counted from 0.
    using BeforeKey = std::function<void(pc::Machine&, size_t)>;

    explicit KeyFeed(std::vector<uint16_t> words, BeforeKey before = {})
        : words_(std::move(words)), before_(std::move(before)) {}

    size_t keys_handed() const { return next_; }

    pc::MachineTime now() const override { return now_; }
    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (kind == pc::WaitKind::key) {
            if (before_) before_(m, next_);
            if (next_ >= words_.size()) throw pc::MachineStop{124, "keys used up"};
            pc::bios::push_key(m, words_[next_++]);
        }
        now_ = std::max(now_, deadline);
    }

  private:
    std::vector<uint16_t> words_;
    BeforeKey before_;
    size_t next_ = 0;
    pc::MachineTime now_ = 0;
};

// Reads a case's bytes; past their end every read gives 0.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : (++pos_, uint8_t{0}); }
    int next(int modulus) { return modulus > 0 ? byte() % modulus : 0; }
    bool more() const { return pos_ < bytes_.size(); }
    // The unread rest, `count` bytes at most.
    std::span<const uint8_t> take(size_t count) {
        const size_t from = std::min(pos_, bytes_.size());
        const size_t n = std::min(count, bytes_.size() - from);
        pos_ = from + n;
        return bytes_.subspan(from, n);
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace fuzz_support
