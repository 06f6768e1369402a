#include "core/machine.h"

#include <algorithm>

#include "bios/bios_data.h"
#include "bios/host_typing.h"
#include "bios/keyboard.h"
#include "bios/services.h"
#include "core/frontend.h"
#include "dos/dos.h"
#include "hw/ega.h"
#include "runtime/streams.h"

namespace pc {

namespace {

// Routines that the machine gives addresses to live in this segment, four bytes apart, so that
// any far pointer can be told to be one of them or not.
constexpr uint16_t kRoutineSegment = 0xF800;
constexpr int kMaxInterruptsPerService = 64;  // a handler that never acknowledges can't hang us

}  // namespace

Machine::Machine(MachineConfig config)
    : config_(config),
      dos_(std::make_unique<dos::Dos>()),
      streams_(std::make_unique<runtime::Streams>(*dos_)),
      ega_(std::make_unique<Ega>()) {
    map_ports(Ega::kSequencerIndex, Ega::kSequencerData, ega_.get());
    map_ports(Ega::kGraphicsIndex, Ega::kGraphicsData, ega_.get());
    memory_.set_aperture(ega_.get());
    // BIOS data area: an empty key buffer, 80 columns.
    memory_.write16(bda::kKeyBufferHead, bda::kKeyBufferFirst);
    memory_.write16(bda::kKeyBufferTail, bda::kKeyBufferFirst);
    // Every vector points at a routine that returns at once, as a BIOS would leave them.
    const FarPtr iret = install_routine([](Machine&) {});
    for (int n = 0; n < 256; ++n) set_vector(static_cast<uint8_t>(n), iret);
    bios_tick_hook_ = iret;
    bios_timer_ = install_routine([](Machine& m) { bios::timer_interrupt(m); });
    set_vector(0x08, bios_timer_);
    set_vector(0x09, install_routine([](Machine& m) { bios::keyboard_interrupt(m); }));
    bios::set_mode(*this, 0x03);
    start_vector8_ = get_vector(0x08);
    start_vector9_ = get_vector(0x09);
    load_program_block();
}

Machine::~Machine() = default;

void Machine::load_program_block() {
    // Conventional memory ends at 640 KB at most, where video memory begins.
    constexpr unsigned kParagraphsPerKb = 64;
    const unsigned top = std::min(config_.memory_kb, 640u) * kParagraphsPerKb;
    arena_.reset(static_cast<uint16_t>(std::min(top, 0xA000u)));
    psp_segment_ = arena_.load_program();
    // The parts of the program segment prefix a program may look at: INT 20h at offset 0, the
    // segment just past its memory at offset 2, and an empty command tail at 80h.
    const uint32_t psp = linear(psp_segment_, 0);
    memory_.write8(psp, 0xCD);
    memory_.write8(psp + 1, 0x20);
    memory_.write16(psp + 2, arena_.top());
    memory_.write8(psp + 0x80, 0);
    memory_.write8(psp + 0x81, 0x0D);
}

MachineTime Machine::now() const {
    return frontend_ ? frontend_->now() : idle_clock_;
}

FarPtr Machine::install_routine(Routine routine) {
    const auto index = static_cast<uint16_t>(routines_.size());
    routines_.push_back(std::move(routine));
    return FarPtr{static_cast<uint16_t>(index * 4), kRoutineSegment};
}

void Machine::call_interrupt_routine(FarPtr address) {
    if (address.segment != kRoutineSegment || address.offset % 4 != 0 ||
        address.offset / 4 >= routines_.size()) {
        // Nothing lives there: on a real PC this would run wild; here it returns at once.
        return;
    }
    const bool saved = interrupts_enabled_;
    interrupts_enabled_ = false;
    // Copy: the routine may install further routines and grow the table.
    Routine routine = routines_[address.offset / 4];
    routine(*this);
    interrupts_enabled_ = saved;
}

void Machine::interrupt(uint8_t n) {
    call_interrupt_routine(get_vector(n));
}

void Machine::int86(uint8_t n, Regs& regs) {
    switch (n) {
        case 0x10:
            bios::video_service(*this, regs);
            break;
        case 0x16:
            bios::keyboard_service(*this, regs);
            break;
        case 0x21:
            dos_service(*this, regs);
            break;
        default:
            interrupt(n);
            break;
    }
}

void Machine::sync_devices() {
    if (pit_.advance(now()) > 0) pic_.raise(0);
    // Keys that come faster than the program reads them (a paste, a slow link) wait in the
    // controller while the BIOS buffer is full, rather than being lost at the end of it. A
    // program's own keyboard handler takes every code as it comes.
    const bool bios_translates = get_vector(0x09) == start_vector9();
    for (;;) {
        if (bios_translates && bios::key_buffer_full(*this)) return;
        const auto character = kbc_.take_character();
        if (!character) break;
        bios::push_key(*this, *character);
    }
    kbc_.update(pic_);
}

int Machine::service_interrupts() {
    int serviced = 0;
    while (interrupts_enabled_ && serviced < kMaxInterruptsPerService) {
        sync_devices();
        const auto irq = pic_.pending();
        if (!irq) break;
        pic_.acknowledge(*irq);
        if (*irq == 0) ++timer_interrupts_;
        interrupt(static_cast<uint8_t>(Pic::kVectorBase + *irq));
        ++serviced;
    }
    return serviced;
}

template <typename Call>
void Machine::at_stop_point(Call call) {
    try {
        call();
    } catch (const MachineStop&) {
        dos_->power_off();
        throw;
    }
}

void Machine::wait_for(MachineTime deadline, WaitKind kind) {
    if (frontend_) {
        at_stop_point([&] { frontend_->wait(*this, deadline, kind); });
        return;
    }
    // No front-end: nothing can ever press a key, so time simply moves on.
    if (kind == WaitKind::key) {
        dos_->power_off();
        throw MachineStop{kExitStuck, "waiting for a key with no keyboard"};
    }
    if (deadline > idle_clock_) idle_clock_ = deadline;
}

void Machine::halt() {
    for (;;) {
        if (service_interrupts() > 0) return;
        wait_for(pit_.next_tick(), WaitKind::halt);
    }
}

void Machine::wait_until(MachineTime deadline) {
    for (;;) {
        service_interrupts();
        if (now() >= deadline) return;
        wait_for(std::min(deadline, pit_.next_tick()), WaitKind::delay);
    }
}

uint16_t Machine::read_key() {
    bool disks_released = false;
    for (;;) {
        service_interrupts();
        if (const auto word = bios::pop_key(*this)) return *word;
        if (!disks_released) {
            // Nothing is held on the host across a prompt: "insert disk 2" may mean unmounting
            // disk 1's folder.
            dos_->release_disks();
            disks_released = true;
        }
        if (!ticks_run_no_program_code()) {
            wait_for(pit_.next_tick(), WaitKind::key);
            continue;
        }
        // Every tick would only count in the BIOS's data area: rather than wake at each one
        // (18 times a second, for a program that may wait for minutes), wait for the key alone
        // and count the ticks that passed meanwhile.
        const MachineTime longest = frontend_ ? frontend_->longest_unwatched_key_wait() : kPitHz;
        wait_for(now() + longest, WaitKind::key);
        count_unwatched_ticks();
    }
}

bool Machine::ticks_run_no_program_code() {
    constexpr uint8_t kTimerLine = 1;  // IRQ 0
    return interrupts_enabled_ && (pic_.in_service() & kTimerLine) == 0 &&
           (pic_.read_port(0x21) & kTimerLine) == 0 && get_vector(0x08) == bios_timer_ &&
           get_vector(0x1C) == bios_tick_hook_;
}

void Machine::count_unwatched_ticks() {
    const uint64_t ticks = pit_.advance(now());
    if (ticks == 0) return;
    timer_interrupts_ += ticks;
    bios::count_ticks(*this, ticks);
}

bool Machine::key_ready() {
    service_interrupts();
    return bios::key_available(*this);
}

bool Machine::key_waiting() {
    return bios::key_available(*this);
}

bool Machine::put_key_word(uint16_t word) {
    return bios::push_key(*this, word);
}

void Machine::poll() {
    if (frontend_) at_stop_point([&] { frontend_->poll(*this); });
}

uint8_t Machine::in8(uint16_t port) {
    switch (port) {
        case 0x20:
        case 0x21:
            return pic_.read_port(port);
        case 0x60:
            return kbc_.read_data();
        case 0x61:
            return kbc_.read_port_b();
        case 0x64:
            return kbc_.read_status();
        default:
            break;
    }
    for (const auto& range : port_map_) {
        if (port >= range.first && port <= range.last) return range.device->in8(port);
    }
    return 0xFF;  // nothing answers: the bus floats high
}

void Machine::out8(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x20:
        case 0x21:
            pic_.write_port(port, value);
            return;
        case 0x61:
            kbc_.write_port_b(value);
            return;
        default:
            break;
    }
    for (const auto& range : port_map_) {
        if (port >= range.first && port <= range.last) {
            range.device->out8(port, value);
            return;
        }
    }
}

void Machine::out16(uint16_t port, uint16_t value) {
    out8(port, static_cast<uint8_t>(value));
    out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void Machine::map_ports(uint16_t first, uint16_t last, PortDevice* device) {
    port_map_.push_back(PortRange{first, last, device});
}

void Machine::exit(int code) {
    // Newest first; a handler that calls exit again ends the chain where it is.
    while (!exit_handlers_.empty()) {
        auto handler = std::move(exit_handlers_.back());
        exit_handlers_.pop_back();
        handler();
    }
    streams_->close_all();  // as the C runtime's exit flushes and closes its streams
    throw ProgramExit{code};
}

int Machine::run(const Program& program) {
    dos_->power_on();
    load_program_block();
    start_vector8_ = get_vector(0x08);
    start_vector9_ = get_vector(0x09);
    try {
        const int code = program(*this);
        exit(code);
    } catch (const ProgramExit& e) {
        nosound();
        return e.code;
    } catch (const MachineStop&) {
        dos_->power_off();  // a stop the program's own code raised: its frames are gone already
        throw;
    }
}

size_t Machine::write_stdout(std::string_view text) {
    if (recorder_) recorder_->stdout_written(text);
    if (config_.stdout_to_console) {
        for (const char c : text) bios::teletype(*this, static_cast<uint8_t>(c));
        poll();
        return text.size();
    }
    return stdout_sink_ ? stdout_sink_->write(text) : text.size();
}

void Machine::account_tone(MachineTime until) {
    if (tone_hz_ && recorder_) recorder_->tone_played(Tone{*tone_hz_, to_ms(until - tone_since_)});
}

void Machine::sound(uint32_t hz) {
    const MachineTime t = now();
    account_tone(t);
    tone_hz_ = hz;
    tone_since_ = t;
    if (frontend_) frontend_->speaker_changed(*this);
}

void Machine::nosound() {
    if (!tone_hz_) return;
    account_tone(now());
    tone_hz_.reset();
    if (frontend_) frontend_->speaker_changed(*this);
}

}  // namespace pc
