// A front-end that hands the machine one BIOS key word (scan code << 8 | ASCII) each time the
// program waits for a key, lets a caller act just before a key is handed over (a disk change,
// a look at the screen), lets delays pass at once on its own clock, and stops the run when the
// keys are used up, so that a loop that still waits shows as a MachineStop.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/frontend.h"
#include "core/machine.h"

namespace pc::test {

class KeyFeed : public pc::Frontend {
  public:
    // Called with the number of the key about to be handed over, counted from 0.
    using BeforeKey = std::function<void(pc::Machine&, size_t)>;

    KeyFeed() = default;
    explicit KeyFeed(std::vector<uint16_t> words, BeforeKey before = {})
        : words_(std::move(words)), before_(std::move(before)) {}

    // A new sequence from its first key.
    void set(std::vector<uint16_t> words) {
        words_ = std::move(words);
        next_ = 0;
    }
    size_t keys_handed() const { return next_; }
    size_t keys_left() const { return words_.size() - next_; }

    pc::MachineTime now() const override { return now_; }
    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (kind == pc::WaitKind::key) {
            if (before_) before_(m, next_);
            if (next_ >= words_.size()) throw pc::MachineStop{pc::kExitStuck, "keys used up"};
            m.put_key_word(words_[next_++]);
        }
        now_ = std::max(now_, deadline);
    }

  private:
    std::vector<uint16_t> words_;
    BeforeKey before_;
    size_t next_ = 0;
    pc::MachineTime now_ = 0;
};

}  // namespace pc::test
