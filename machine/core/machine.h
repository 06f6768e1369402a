// The emulated PC: memory, the devices on its ports, the BIOS and DOS state, and the one thread
// that runs a program and its interrupt handlers. Interrupts are delivered only when the program
// waits (a key read, a delay, `halt`), so handlers never race the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/frontend.h"
#include "core/port_device.h"
#include "core/regs.h"
#include "dos/memory_arena.h"
#include "hw/keyboard_controller.h"
#include "hw/memory.h"
#include "hw/pic.h"
#include "hw/pit.h"
#include "runtime/conio_state.h"

namespace pc {

class Ega;
namespace dos {
class Dos;
}
namespace runtime {
class Streams;
}

// Interrupt 21h (DOS services), in dos/int21.cpp.
void dos_service(Machine& m, Regs& regs);

using Program = std::function<int(Machine&)>;
using Routine = std::function<void(Machine&)>;

// Thrown by `Machine::exit` after the exit handlers ran; the launcher catches it.
struct ProgramExit {
    int code;
};

// The run is stopped from outside (power-off chord, script ended, stuck program).
struct MachineStop {
    int code;
    std::string reason;
};

struct VideoState {
    uint8_t mode = 0x03;
    uint8_t cursor_x = 0, cursor_y = 0;        // 0-based
    uint8_t cursor_start = 6, cursor_end = 7;  // scan lines; start > end hides it
    bool blink = true;                         // attribute bit 7 blinks (else bright back)
    std::array<uint8_t, 17> palette{};         // 16 registers and the border
};

struct Tone {
    uint32_t hz;
    uint64_t ms;
};

struct MachineConfig {
    unsigned memory_kb = 640;
    bool stdout_to_console = false;  // DOS standard output drawn on the emulated screen
};

class Machine {
  public:
    explicit Machine(MachineConfig config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- parts ---
    Memory& memory() { return memory_; }
    Pic& pic() { return pic_; }
    Pit& pit() { return pit_; }
    KeyboardController& keyboard_controller() { return kbc_; }
    dos::Dos& dos() { return *dos_; }
    // The C runtime's streams of the running program, over DOS's handles.
    runtime::Streams& streams() { return *streams_; }
    // The EGA's planes and registers (ports 3C4h/3C5h, 3CEh/3CFh; memory at A000h).
    Ega& ega() { return *ega_; }
    // DOS's conventional memory; `run` gives the program its block, which starts at psp_segment().
    dos::MemoryArena& memory_arena() { return arena_; }
    uint16_t psp_segment() const { return psp_segment_; }
    VideoState& video() { return video_; }
    const VideoState& video() const { return video_; }
    void attach(Frontend* frontend) { frontend_ = frontend; }

    // The 80x25 text buffer at B800:0000, character then attribute.
    static constexpr uint32_t kTextBase = 0xB8000;
    static constexpr size_t kTextBytes = 4000;
    std::span<uint8_t> text_cells() { return memory_.ram(kTextBase, kTextBytes); }
    std::span<const uint8_t> text_cells() const { return memory_.ram(kTextBase, kTextBytes); }

    // --- CPU ---
    void cli() { interrupts_enabled_ = false; }
    void sti() { interrupts_enabled_ = true; }
    bool interrupts_enabled() const { return interrupts_enabled_; }
    // HLT: sleep until at least one interrupt has been serviced.
    void halt();
    // Let time pass (delays); interrupts are serviced meanwhile.
    void wait_until(MachineTime deadline);
    void delay_ms(uint64_t ms) { wait_until(now() + from_ms(ms)); }
    // Blocks until the BIOS key buffer has a word (interrupt 16h, AH = 00h).
    uint16_t read_key();
    // Interrupt 16h, AH = 01h: is a key word waiting? Services due interrupts first, never waits.
    bool key_ready();
    // Long work without waits: the front-end may show the screen and take input.
    void poll();
    MachineTime now() const;

    uint8_t in8(uint16_t port);
    void out8(uint16_t port, uint8_t value);
    // A 16-bit OUT writes the low byte to the port and the high byte to port + 1.
    void out16(uint16_t port, uint16_t value);
    void map_ports(uint16_t first, uint16_t last, PortDevice* device);

    // --- interrupts ---
    FarPtr get_vector(uint8_t n) { return memory_.read_far(uint32_t{n} * 4); }
    void set_vector(uint8_t n, FarPtr p) { memory_.write_far(uint32_t{n} * 4, p); }
    // Gives a routine a far address of its own, so that it can be put in the vector table.
    FarPtr install_routine(Routine routine);
    // Calls whatever routine lives at a far address, as an interrupt (flags saved, IF cleared).
    void call_interrupt_routine(FarPtr address);
    // INT n through the vector table.
    void interrupt(uint8_t n);
    // Software interrupts with registers: 10h (video), 16h (keyboard), 21h (DOS).
    void int86(uint8_t n, Regs& regs);
    // Services every interrupt that is due now; returns how many ran.
    int service_interrupts();
    // How many timer interrupts (IRQ 0) the program has taken: its own count of ticks, which
    // falls behind the clock while it is held up.
    uint64_t timer_interrupts() const { return timer_interrupts_; }

    // --- process ---
    void atexit(std::function<void()> handler) { exit_handlers_.push_back(std::move(handler)); }
    [[noreturn]] void exit(int code);
    // Runs a program to its end; returns its exit code. MachineStop passes through.
    int run(const Program& program);

    // DOS standard output: drawn on the screen (teletype) or passed to the host.
    void write_stdout(std::string_view text);
    const std::string& stdout_log() const { return stdout_log_; }

    // --- speaker ---
    void sound(uint32_t hz);
    void nosound();
    std::optional<uint32_t> tone() const { return tone_hz_; }
    const std::vector<Tone>& tones() const { return tones_; }

    conio::ConioState conio_state;  // the C runtime's console functions keep theirs here

    // Vectors 8 and 9 as found when the program started.
    FarPtr start_vector8{}, start_vector9{};

  private:
    // Brings the timer and keyboard controller up to `now()`.
    void sync_devices();
    void account_tone(MachineTime until);
    // Empties the memory arena and loads the program's block with its segment prefix.
    void load_program_block();
    void wait_for(MachineTime deadline, WaitKind kind);

    MachineConfig config_;
    Memory memory_;
    Pic pic_;
    Pit pit_;
    KeyboardController kbc_;
    VideoState video_;
    std::unique_ptr<dos::Dos> dos_;
    std::unique_ptr<runtime::Streams> streams_;
    std::unique_ptr<Ega> ega_;
    dos::MemoryArena arena_;
    uint16_t psp_segment_ = 0;
    Frontend* frontend_ = nullptr;
    bool interrupts_enabled_ = true;
    MachineTime idle_clock_ = 0;  // time without a front-end
    uint64_t timer_interrupts_ = 0;

    struct PortRange {
        uint16_t first, last;
        PortDevice* device;
    };
    std::vector<PortRange> port_map_;
    std::vector<Routine> routines_;  // routine i lives at F800:i*4... see install_routine
    std::vector<std::function<void()>> exit_handlers_;
    std::string stdout_log_;

    std::optional<uint32_t> tone_hz_;
    MachineTime tone_since_ = 0;
    std::vector<Tone> tones_;
};

}  // namespace pc
