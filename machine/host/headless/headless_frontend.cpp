#include "headless/headless_frontend.h"

#include <algorithm>
#include <iostream>

#include "common/escaped_text.h"
#include "dos/dos.h"

namespace pc::host {

HeadlessFrontend::HeadlessFrontend(KeyScript script, std::filesystem::path base_dir,
                                   ScreenSnap snap)
    : script_(std::move(script)), snap_(std::move(snap)), base_dir_(std::move(base_dir)) {}

bool HeadlessFrontend::script_done() const {
    return next_line_ >= script_.lines.size() && pending_.empty() && typing_.empty();
}

void HeadlessFrontend::deliver_due_codes(Machine& m) {
    while (!pending_.empty() && pending_.front().at <= now_) {
        m.keyboard_controller().enqueue(pending_.front().codes);
        pending_.pop_front();
    }
}

bool HeadlessFrontend::keyboard_taken(Machine& m) const {
    return m.keyboard_controller().idle() && !m.key_waiting();
}

bool HeadlessFrontend::run_due_lines(Machine& m) {
    bool keys = false;
    // Typed text goes in one character at a time, each once the program took the one before,
    // as a person types into a program that reads as it goes: the 15-key BIOS buffer never
    // overflows.
    if (!typing_.empty()) {
        if (!keyboard_taken(m)) return false;
        m.keyboard_controller().enqueue(typing_.front());
        typing_.pop_front();
        gate_on_keyboard_ = true;
        gate_since_ = now_;
        return true;
    }
    while (next_line_ < script_.lines.size() && line_due_ <= now_) {
        if (gate_on_keyboard_) {
            if (!keyboard_taken(m)) break;
            gate_on_keyboard_ = false;
        }
        const ScriptLine& line = script_.lines[next_line_++];
        auto enqueue = [&](const std::vector<uint8_t>& codes) {
            m.keyboard_controller().enqueue(codes);
            keys = true;
            gate_on_keyboard_ = true;
            gate_since_ = now_;
        };
        auto later = [&](MachineTime at, std::vector<uint8_t> codes) {
            const auto pos =
                std::upper_bound(pending_.begin(), pending_.end(), at,
                                 [](MachineTime t, const TimedCodes& e) { return t < e.at; });
            pending_.insert(pos, TimedCodes{at, std::move(codes)});
        };
        std::visit(
            [&](const auto& cmd) {
                using T = std::decay_t<decltype(cmd)>;
                if constexpr (std::is_same_v<T, TypeCommand>) {
                    for (const char c : cmd.text) {
                        if (const auto codes = type_codes(c)) typing_.push_back(*codes);
                    }
                    if (!typing_.empty()) {
                        enqueue(typing_.front());
                        typing_.pop_front();
                    }
                } else if constexpr (std::is_same_v<T, PressCommand>) {
                    enqueue(chord_down_codes(cmd.chord));
                    const MachineTime up = now_ + from_ms(cmd.duration_ms);
                    later(up, chord_up_codes(cmd.chord));
                    line_due_ = up;
                } else if constexpr (std::is_same_v<T, DownCommand>) {
                    enqueue(chord_down_codes(cmd.chord));
                } else if constexpr (std::is_same_v<T, UpCommand>) {
                    enqueue(chord_up_codes(cmd.chord));
                } else if constexpr (std::is_same_v<T, WaitCommand>) {
                    line_due_ = now_ + from_ms(cmd.duration_ms);
                } else if constexpr (std::is_same_v<T, SwapCommand>) {
                    if (!m.dos().swap_disk(cmd.drive)) {
                        throw MachineStop{2, "key script line " + std::to_string(line.line_number) +
                                                 ": drive " + std::string(1, cmd.drive) +
                                                 ": has no disk set to swap"};
                    }
                    // The run goes on, as with a drive left empty; the program meets "not
                    // ready", and the person running the script learns why.
                    if (const auto error = m.dos().disk_error(cmd.drive)) {
                        std::cerr << "key script line " << line.line_number << ": swap "
                                  << cmd.drive
                                  << ": the disk inserted cannot be read: " << escaped(*error)
                                  << "\n";
                    }
                } else if constexpr (std::is_same_v<T, SnapCommand>) {
                    std::filesystem::path file(cmd.file);
                    if (file.is_relative() && !base_dir_.empty()) file = base_dir_ / file;
                    const auto error =
                        snap_ ? snap_(m, file)
                              : std::optional<std::string>("this run takes no screen snapshots");
                    if (error) {
                        throw MachineStop{2, "key script line " + std::to_string(line.line_number) +
                                                 ": " + *error};
                    }
                }
            },
            line.command);
        if (!typing_.empty()) break;
    }
    return keys;
}

void HeadlessFrontend::wait(Machine& m, MachineTime deadline, WaitKind kind) {
    deliver_due_codes(m);
    if (run_due_lines(m)) return;  // let the program take its keys first

    if (script_done()) {
        if (!ended_at_) ended_at_ = now_;
        // A run without a script is told how to give one, not that a script ended; a script
        // without a line, that it is empty.
        const bool no_script = !script_.given;
        const bool empty_script = script_.given && script_.lines.empty();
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
        deadline = std::min(deadline, *ended_at_ + kGrace);
    }
    if (gate_on_keyboard_ && !keyboard_taken(m) && now_ >= gate_since_ + kGrace) {
        throw MachineStop{kExitStuck, "the program took no keys for 10 seconds"};
    }
    MachineTime next = deadline;
    if (!pending_.empty()) next = std::min(next, pending_.front().at);
    if (next_line_ < script_.lines.size() && !gate_on_keyboard_) next = std::min(next, line_due_);
    now_ = std::max(now_, next);
    deliver_due_codes(m);
    run_due_lines(m);
}

}  // namespace pc::host
