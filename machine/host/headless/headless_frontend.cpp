/*
 * Plays a key script to the machine on a virtual clock, without any real waiting. Each wait hands
 * over the key codes that are due and runs the due script lines; if these gave keys it returns at
 * once, otherwise it checks for a stuck program and moves the clock on to the next event. Two
 * things hold a line back: the time set by a wait or a press, and a gate that stays shut until the
 * program has taken the earlier keys. A run that cannot go on ends with a thrown MachineStop.
 */
#include "headless/headless_frontend.h"

#include <algorithm>
#include <iostream>

#include "common/escaped_text.h"
#include "dos/dos.h"

namespace pc::host {

HeadlessFrontend::HeadlessFrontend(KeyScript script, std::filesystem::path base_dir,
                                   ScreenSnap snap)
    : script_(std::move(script)), snap_(std::move(snap)), base_dir_(std::move(base_dir)) {}

// Releases still to come and characters still to be typed count as part of the script, so it is
// not over when its last line has merely been started.
bool HeadlessFrontend::script_done() const {
    return next_line_ >= script_.lines.size() && pending_.empty() && typing_.empty();
}

void HeadlessFrontend::deliver_due_codes(Machine& m) {
    // `pending_` is kept sorted by time, so the loop can stop at the first entry that is not yet
    // due.
    while (!pending_.empty() && pending_.front().at <= now_) {
        m.keyboard_controller().enqueue(pending_.front().codes);
        pending_.pop_front();
    }
}

// Both places must be empty: codes may still sit in the controller, or a key may have left it but
// not yet been read by the program.
bool HeadlessFrontend::keyboard_taken(Machine& m) const {
    return m.keyboard_controller().idle() && !m.key_waiting();
}

void HeadlessFrontend::enqueue(Machine& m, const std::vector<uint8_t>& codes) {
    m.keyboard_controller().enqueue(codes);
    gate_on_keyboard_ = true;
    // Each new key restarts the time that the program has to take its keys before `wait` gives up.
    gate_since_ = now_;
}

bool HeadlessFrontend::run(Machine& m, const TypeCommand& type, int) {
    for (const char c : type.text) {
        // A character with no key codes is left out. If none remain, the line gives no keys and
        // the script goes straight on.
        if (const auto codes = type_codes(c)) typing_.push_back(*codes);
    }
    if (typing_.empty()) return false;
    enqueue(m, typing_.front());
    typing_.pop_front();
    return true;
}

bool HeadlessFrontend::run(Machine& m, const PressCommand& press, int) {
    enqueue(m, chord_down_codes(press.chord));
    const MachineTime up = now_ + from_ms(press.duration_ms);
    // Finds the place after all entries due no later than `up`, which keeps the queue sorted. With
    // releases at 100 and 200, a new one at 100 goes between them.
    const auto pos = std::upper_bound(pending_.begin(), pending_.end(), up,
                                      [](MachineTime t, const TimedCodes& e) { return t < e.at; });
    pending_.insert(pos, TimedCodes{up, chord_up_codes(press.chord)});
    // The next line may not run before the key is up. At that moment `wait` delivers due codes
    // before it runs lines, so the release goes in first.
    line_due_ = up;
    return true;
}

bool HeadlessFrontend::run(Machine& m, const DownCommand& down, int) {
    enqueue(m, chord_down_codes(down.chord));
    return true;
}

bool HeadlessFrontend::run(Machine& m, const UpCommand& up, int) {
    enqueue(m, chord_up_codes(up.chord));
    return true;
}

bool HeadlessFrontend::run(Machine&, const WaitCommand& wait, int) {
    // The time counts from when this line runs, not from the line before: at time 3000, a wait
    // worth 500 ticks holds the next line until 3500.
    line_due_ = now_ + from_ms(wait.duration_ms);
    return false;
}

bool HeadlessFrontend::run(Machine& m, const SwapCommand& swap, int line_number) {
    if (!m.dos().swap_disk(swap.drive)) {
        throw MachineStop{2, "key script line " + std::to_string(line_number) + ": drive " +
                                 std::string(1, swap.drive) + ": has no disk set to swap"};
    }
    // The run goes on, as with a drive left empty; the program meets "not ready", and the
    // person running the script learns why.
    if (const auto error = m.dos().disk_error(swap.drive)) {
        std::cerr << "key script line " << line_number << ": swap " << swap.drive
                  << ": the disk inserted cannot be read: " << escaped(*error) << "\n";
    }
    return false;
}

bool HeadlessFrontend::run(Machine& m, const SnapCommand& snap, int line_number) {
    std::filesystem::path file(snap.file);
    if (file.is_relative() && !base_dir_.empty()) file = base_dir_ / file;
    const auto error =
        snap_ ? snap_(m, file) : std::optional<std::string>("this run takes no screen snapshots");
    if (error) {
        throw MachineStop{2, "key script line " + std::to_string(line_number) + ": " + *error};
    }
    return false;
}

bool HeadlessFrontend::run_due_lines(Machine& m) {
    // Typed text goes in one character at a time, each once the program took the one before,
    // as a person types into a program that reads as it goes: the 15-key BIOS buffer never
    // overflows.
    if (!typing_.empty()) {
        if (!keyboard_taken(m)) return false;
        enqueue(m, typing_.front());
        typing_.pop_front();
        return true;
    }
    bool keys = false;
    while (next_line_ < script_.lines.size() && line_due_ <= now_) {
        if (gate_on_keyboard_) {
            // The line stays unread, so it is tried again at a later wait once the keyboard is
            // empty.
            if (!keyboard_taken(m)) break;
            gate_on_keyboard_ = false;
        }
        const ScriptLine& line = script_.lines[next_line_++];
        // The command's type picks the matching `run`; the result is gathered with |= so that a
        // later line without keys does not hide an earlier one that gave some.
        keys |= std::visit([&](const auto& command) { return run(m, command, line.line_number); },
                           line.command);
        // The rest of a typed text must go in before the next line; later calls feed it through
        // the branch at the top.
        if (!typing_.empty()) break;
    }
    return keys;
}

void HeadlessFrontend::stop_if_requested() const {
    if (stop_requested_ && stop_requested_()) throw MachineStop{kExitPowerOff, "interrupted"};
}

void HeadlessFrontend::wait(Machine& m, MachineTime deadline, WaitKind kind) {
    stop_if_requested();
    deliver_due_codes(m);
    if (run_due_lines(m)) return;  // let the program take its keys first

    if (script_done()) {
        // Set once, so the grace period runs from the first wait that found the script done and is
        // not extended by later ones.
        if (!ended_at_) ended_at_ = now_;
        // A run without a script is told how to give one, not that a script ended; a script
        // without a line, that it is empty.
        const bool no_script = !script_.given;
        const bool empty_script = script_.given && script_.lines.empty();
        // With the script over and no key queued anywhere, nothing can ever end this wait, so the
        // run stops without using up the grace period.
        if (kind == WaitKind::key && !m.key_waiting() && m.keyboard_controller().idle()) {
            throw MachineStop{kExitStuck,
                              no_script      ? "the program waits for a key and no key script "
                                               "gives one; name a script with --keys FILE"
                              : empty_script ? "the program waits for a key and the key "
                                               "script is empty: it has no command"
                                             : "the key script ended while the program "
                                               "waits for a key"};
        }
        if (now_ >= *ended_at_ + kGrace) {
            throw MachineStop{kExitStuck,
                              no_script      ? "the program ran 10 seconds without a key script "
                                               "and did not end; name one with --keys FILE"
                              : empty_script ? "the program ran 10 seconds and did not end; "
                                               "the key script is empty: it has no command"
                                             : "the program ran 10 seconds past the end of "
                                               "the key script"};
        }
        // Keeps a long wait from jumping past the grace period. If the script ended at 5 seconds
        // and the program waits for an hour, the clock stops at 15 seconds and the next wait ends
        // the run.
        deadline = std::min(deadline, *ended_at_ + kGrace);
    }
    if (gate_on_keyboard_ && !keyboard_taken(m) && now_ >= gate_since_ + kGrace) {
        throw MachineStop{kExitStuck, "the program took no keys for 10 seconds"};
    }
    MachineTime next = deadline;
    if (!pending_.empty()) next = std::min(next, pending_.front().at);
    // While the gate is shut the line's time is left out: it may already lie in the past, and
    // would then hold the clock still, so that the program could never get on.
    if (next_line_ < script_.lines.size() && !gate_on_keyboard_) next = std::min(next, line_due_);
    // The clock never goes back, even when the deadline or an event is already behind it.
    now_ = std::max(now_, next);
    deliver_due_codes(m);
    run_due_lines(m);
}

}  // namespace pc::host
