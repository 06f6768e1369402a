// Reads a fuzz case's bytes; past their end every read gives 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace fuzz_support {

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
