// The keyboard side of the PC: scan codes (set 1) queue up in the controller, one at a time is
// presented at port 60h with IRQ 1, and port 61h carries the acknowledge pulse of the PC/XT.
//
// A host whose own keyboard layout (or input method) decides the characters says with a make
// code which character it typed: the BIOS's translation takes that one in place of the US
// keyboard's, while a program with its own keyboard handler sees the same bytes at port 60h. A
// character that came with no key at all (an input method's commit, a terminal's UTF-8) queues in
// its turn too, and is put into the BIOS buffer when it comes to the front.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace pc {

class Pic;

// What the host's layout typed with a key.
struct TypedChar {
    enum class Kind : uint8_t {
        by_table,   // nothing said: the BIOS's US table decides
        nothing,    // the key types no character (a dead key; a key its layout leaves empty)
        character,  // `code`, in code page 437
    };
    Kind kind = Kind::by_table;
    uint8_t code = 0;
    static constexpr TypedChar none() { return {Kind::nothing, 0}; }
    static constexpr TypedChar of(uint8_t c) { return {Kind::character, c}; }
    friend bool operator==(const TypedChar&, const TypedChar&) = default;
};

class KeyboardController {
  public:
    void enqueue(uint8_t scan_code) { queue_.push_back(Entry{scan_code, {}, false}); }
    void enqueue(std::span<const uint8_t> scan_codes) {
        for (const uint8_t code : scan_codes) enqueue(code);
    }
    // The bytes of a key going down, its last byte the make code that `typed` goes with.
    void enqueue_typed(std::span<const uint8_t> make_codes, TypedChar typed);
    // A character typed with no key; it goes into the BIOS buffer with scan code 0 in its turn.
    void enqueue_character(uint8_t cp437) {
        queue_.push_back(Entry{0, TypedChar::of(cp437), true});
    }

    // Moves the next queued code into the output buffer once the last one was read.
    void update(Pic& pic);
    // The character at the front of the queue that came with no key, taken off it; nothing when
    // the front is a scan code or a code still waits to be read.
    std::optional<uint8_t> take_character();

    uint8_t read_data();                                                // port 60h
    uint8_t read_status() const { return output_full_ ? 0x1D : 0x1C; }  // port 64h
    uint8_t read_port_b() const { return port_b_; }                     // port 61h
    void write_port_b(uint8_t value);
    // What the host typed with the code last presented at port 60h.
    TypedChar typed_with_data() const { return typed_; }

    bool idle() const { return queue_.empty() && !output_full_; }
    uint64_t acknowledge_pulses() const { return acks_; }

  private:
    struct Entry {
        uint8_t code;
        TypedChar typed;
        bool character_only;
    };
    std::deque<Entry> queue_;
    uint8_t data_ = 0;
    TypedChar typed_;
    bool output_full_ = false;
    uint8_t port_b_ = 0x30;
    uint64_t acks_ = 0;
};

}  // namespace pc
