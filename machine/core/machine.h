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

#include "bios/video_state.h"
#include "core/exit_codes.h"
#include "core/frontend.h"
#include "core/run_recorder.h"
#include "core/stdout_sink.h"
#include "dos/memory_arena.h"
#include "hw/keyboard_controller.h"
#include "hw/memory.h"
#include "hw/pic.h"
#include "hw/pit.h"
#include "hw/port_device.h"
#include "hw/regs.h"
#include "runtime/console_board.h"

namespace pc {

class Ega;
namespace dos {
class Dos;
}
namespace runtime {
class Streams;
}

// Interrupt 21h (DOS services), in core/int21.cpp.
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

struct MachineConfig {
    unsigned memory_kb = 640;
    bool stdout_to_console = false;  // DOS standard output drawn on the emulated screen
};

// The machine is the hub: it assembles the devices (hw), the firmware (bios), DOS (dos) and the
// C runtime (runtime) into one PC, and stands on them; programs and front-ends stand on it. The
// layers below know of it only the boards they declare themselves (bios::Board,
// conio::ConsoleBoard), which it implements.
class Machine final : public conio::ConsoleBoard {
  public:
    explicit Machine(MachineConfig config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- parts ---
    Memory& memory() override { return memory_; }
    const Memory& memory() const override { return memory_; }
    Pic& pic() { return pic_; }
    Pit& pit() { return pit_; }
    KeyboardController& keyboard_controller() { return kbc_; }
    dos::Dos& dos() { return *dos_; }
    // The C runtime's streams of the running program, over DOS's handles.
    runtime::Streams& streams() { return *streams_; }
    // The EGA's planes and registers (ports 3C4h/3C5h, 3CEh/3CFh; memory at A000h).
    Ega& ega() override { return *ega_; }
    // DOS's conventional memory; `run` gives the program its block, which starts at psp_segment().
    dos::MemoryArena& memory_arena() { return arena_; }
    uint16_t psp_segment() const { return psp_segment_; }
    VideoState& video() override { return video_; }
    const VideoState& video() const override { return video_; }
    void attach(Frontend* frontend) { frontend_ = frontend; }
    // Tones and standard output go to `recorder` as well, when one is attached.
    void record_to(RunRecorder* recorder) { recorder_ = recorder; }

    // --- CPU ---
    void cli() { interrupts_enabled_ = false; }
    void sti() { interrupts_enabled_ = true; }
    bool interrupts_enabled() const { return interrupts_enabled_; }
    // HLT: sleep until at least one interrupt has been serviced.
    void halt();
    // Let time pass (delays); interrupts are serviced meanwhile.
    void wait_until(MachineTime deadline);
    void delay_ms(uint64_t ms) override { wait_until(now() + from_ms(ms)); }
    // Blocks until the BIOS key buffer has a word (interrupt 16h, AH = 00h).
    uint16_t read_key() override;
    // Interrupt 16h, AH = 01h: is a key word waiting? Services due interrupts first, never waits.
    bool key_ready() override;
    // Is a key word in the BIOS buffer? Looks only: no interrupt is serviced.
    bool key_waiting();
    // A key word straight into the BIOS buffer, for a character that no key of a US keyboard
    // types; false when the buffer is full.
    bool put_key_word(uint16_t word);
    TypedChar typed_with_code() const override { return kbc_.typed_with_data(); }
    // Long work without waits: the front-end may show the screen and take input.
    void poll() override;
    MachineTime now() const;

    uint8_t in8(uint16_t port) override;
    void out8(uint16_t port, uint8_t value) override;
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
    void interrupt(uint8_t n) override;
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
    // Runs a program to its end; returns its exit code. MachineStop passes through, with DOS
    // switched off (dos::Dos::power_off).
    int run(const Program& program);

    // Where DOS standard output goes when it is not drawn on the screen; with none, it is
    // taken and dropped (as by DOS's NUL device). The sink outlives its use here.
    void send_stdout_to(StdoutSink* sink) { stdout_sink_ = sink; }
    // DOS standard output: drawn on the screen (teletype) or handed to the sink. The bytes
    // taken: fewer when the host's standard output fails, which `stdout_error` then names.
    size_t write_stdout(std::string_view text);
    // The errno of the first write to the host's standard output that failed; 0 while none did.
    int stdout_error() const { return stdout_sink_ ? stdout_sink_->error() : 0; }

    // --- speaker ---
    void sound(uint32_t hz) override;
    void nosound() override;
    std::optional<uint32_t> tone() const { return tone_hz_; }

    // The C runtime's console functions keep theirs here.
    conio::ConioState& conio_state() override { return conio_state_; }

    // Vectors 8 (timer) and 9 (keyboard) as found when the program started.
    FarPtr start_vector8() const { return start_vector8_; }
    FarPtr start_vector9() const { return start_vector9_; }
    // Whether the program has put in a keyboard handler of its own (vector 9 changed since it
    // started): it then reads the keys held down from port 60h, not the BIOS's key buffer.
    bool program_has_keyboard_handler() { return get_vector(0x09) != start_vector9_; }

  private:
    // Brings the timer and keyboard controller up to `now()`.
    void sync_devices();
    void account_tone(MachineTime until);
    // Empties the memory arena and loads the program's block with its segment prefix.
    void load_program_block();
    void wait_for(MachineTime deadline, WaitKind kind);
    // Runs a call into the front-end, where a stop (MachineStop) may come from: DOS is switched
    // off before the stop unwinds the program's frames, so that what they do on the way out
    // (a stream flushed as it is closed) writes nothing more, and the files cut are on record.
    template <typename Call>
    void at_stop_point(Call call);
    // Whether a timer tick runs nothing but the BIOS's own count: vectors 8 and 1Ch are still
    // those the machine set up, and a tick would be taken at once (not masked, not held).
    bool ticks_run_no_program_code();
    // Counts the ticks that fell due while no program code watched them, as the BIOS would have.
    void count_unwatched_ticks();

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
    RunRecorder* recorder_ = nullptr;
    bool interrupts_enabled_ = true;
    MachineTime idle_clock_ = 0;  // time without a front-end
    uint64_t timer_interrupts_ = 0;
    FarPtr bios_timer_{}, bios_tick_hook_{};  // vectors 8 and 1Ch as the machine set them up

    struct PortRange {
        uint16_t first, last;
        PortDevice* device;
    };
    std::vector<PortRange> port_map_;
    std::vector<Routine> routines_;  // routine i lives at F800:i*4... see install_routine
    std::vector<std::function<void()>> exit_handlers_;
    StdoutSink* stdout_sink_ = nullptr;
    FarPtr start_vector8_{}, start_vector9_{};

    std::optional<uint32_t> tone_hz_;
    MachineTime tone_since_ = 0;
    conio::ConioState conio_state_;
};

}  // namespace pc
