// One fuzz case for setup's options screen: the bytes give the contents of CONFIG.QMB (or no
// file) and a timeline of keys going down and up at any moment, held together or not. setup runs
// whole on a headless machine; at every wait the screen is read back. Each screen must be a
// valid one, the first must show the file's settings, each next one must follow from the one
// before by at most one action, and at the end CONFIG.QMB must hold what the last screen showed
// (or be untouched when left from row 4), with text mode and both vectors back. Shared by the
// libFuzzer entry and a test that replays a corpus and seeded inputs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/key_script.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "headless/headless_frontend.h"
#include "hw/ega.h"
#include "setup/setup_run.h"
#include "support/files.h"
#include "support/planes.h"
#include "support/setup_picture.h"
#include "support/temp_dir.h"

namespace config_fuzz {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kMostEvents = 48;
// Keys that move or are ignored; the confirming keys come rarely, so that most timelines run
// long before they end the screen.
inline constexpr const char* kKeys[] = {"Up", "Down", "Left", "Right", "Ctrl", "Ins", "Esc", "a"};
inline constexpr const char* kConfirmKeys[] = {"Space", "Enter"};
inline constexpr uint8_t kFirstConfirmCode = 248;

struct Screen {
    int row = 0;
    std::array<int, 3> choice{};  // rows 0, 1, 2
    friend bool operator==(const Screen&, const Screen&) = default;
};

inline std::string describe(const Screen& s) {
    return "row " + std::to_string(s.row) + " choices " + std::to_string(s.choice[0]) + "," +
           std::to_string(s.choice[1]) + "," + std::to_string(s.choice[2]);
}

struct Case {
    std::optional<Bytes> config;  // nullopt: no file
    pc::host::KeyScript script;
};

inline Case decode(std::span<const uint8_t> bytes) {
    Case c;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
    const int length = next() % 7 - 1;
    if (length >= 0) {
        c.config.emplace();
        for (int i = 0; i < length; ++i) c.config->push_back(next());
    }
    auto chord = [](const char* name) { return *pc::host::parse_chord(name); };
    for (size_t e = 0; e < kMostEvents && at + 2 <= bytes.size(); ++e) {
        const uint8_t key = next();
        const uint8_t wait = next();
        // Below 248: key = byte % 8, down or up by the next bit; from 248 on: Space or Enter.
        const auto k = key >= kFirstConfirmCode ? chord(kConfirmKeys[key % 2])
                                                : chord(kKeys[key % std::size(kKeys)]);
        if (key / (key >= kFirstConfirmCode ? 2 : std::size(kKeys)) % 2 == 0) {
            c.script.lines.push_back({0, pc::host::DownCommand{k}});
        } else {
            c.script.lines.push_back({0, pc::host::UpCommand{k}});
        }
        c.script.lines.push_back({0, pc::host::WaitCommand{wait * 2u}});
    }
    // Everything released, then Enter alone: the run always ends.
    for (const char* name : kKeys) c.script.lines.push_back({0, pc::host::UpCommand{chord(name)}});
    for (const char* name : kConfirmKeys)
        c.script.lines.push_back({0, pc::host::UpCommand{chord(name)}});
    c.script.lines.push_back({0, pc::host::WaitCommand{400}});
    c.script.lines.push_back({0, pc::host::PressCommand{chord("Enter"), 100}});
    return c;
}

// The settings a file shows: a non-zero switch byte is on; levels 0-2, 3-5, 6-7 and 8 and up
// are choices 0, 1, 2 and 3; missing bytes count as 0.
inline Screen shown_for(const std::optional<Bytes>& config) {
    Bytes b = config.value_or(Bytes{});
    b.resize(3, 0);
    static constexpr std::array<int, 11> kLevelChoice = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3};
    return Screen{0, {b[0] != 0, b[1] > 10 ? 3 : kLevelChoice[b[1]], b[2] != 0}};
}

inline Bytes written_for(const Screen& s) {
    static constexpr std::array<uint8_t, 4> kLevel = {2, 5, 7, 10};
    return {static_cast<uint8_t>(s.choice[0]), kLevel[static_cast<size_t>(s.choice[1])],
            static_cast<uint8_t>(s.choice[2])};
}

// Whether `after` follows from `before` by at most one cursor action.
inline bool one_action_apart(const Screen& before, const Screen& after) {
    if (before == after) return true;
    if (before.choice == after.choice) {
        return after.row == (before.row + 1) % 5 || after.row == (before.row + 4) % 5;
    }
    if (before.row != after.row || before.row > 2) return false;
    const auto row = static_cast<size_t>(before.row);
    for (size_t r = 0; r < 3; ++r) {
        if (r != row && before.choice[r] != after.choice[r]) return false;
    }
    const int choices = row == 1 ? 4 : 2;
    return after.choice[row] == (before.choice[row] + 1) % choices ||
           after.choice[row] == (before.choice[row] + choices - 1) % choices;
}

// The headless front-end, reading the options screen back at every wait in graphics mode.
class ScreenReader : public pc::host::HeadlessFrontend {
  public:
    using HeadlessFrontend::HeadlessFrontend;

    void wait(pc::Machine& m, pc::MachineTime deadline, pc::WaitKind kind) override {
        if (m.video().mode == 0x10 && !error) look(m);
        HeadlessFrontend::wait(m, deadline, kind);
    }

    std::vector<Screen> screens;  // each distinct screen seen, in order
    std::optional<std::string> error;

  private:
    void look(pc::Machine& m) {
        std::array<uint8_t, pc::test::kSetupLabels.size()> colour{};
        const std::array<std::span<const uint8_t>, 4> planes = {m.ega().plane(0), m.ega().plane(1),
                                                                m.ega().plane(2), m.ega().plane(3)};
        for (size_t i = 0; i < colour.size(); ++i) {
            const auto& label = pc::test::kSetupLabels[i];
            colour[i] = pc::test::plane_pixel(planes, label.x + pc::test::kLabelInkDx,
                                              label.y + pc::test::kLabelInkDy);
        }
        if (colour[0] != 9) {
            if (!screens.empty()) error = "the title lost its colour";
            return;  // not drawn yet
        }
        // One colour among a group's labels, the others plain grey; its index.
        auto single = [&](size_t first, size_t count, uint8_t marked) -> std::optional<int> {
            std::optional<int> found;
            for (size_t i = 0; i < count; ++i) {
                const uint8_t c = colour[first + i];
                if (c == marked && !found) {
                    found = static_cast<int>(i);
                } else if (c != 14) {
                    return std::nullopt;
                }
            }
            return found;
        };
        const auto row = single(1, 5, 5);
        const auto first = single(6, 2, 9);
        const auto level = single(8, 4, 9);
        const auto second = single(12, 2, 9);
        if (!row || !first || !level || !second) {
            error = "a screen that is no valid options screen";
            return;
        }
        const Screen s{*row, {*first, *level, *second}};
        if (screens.empty() || !(screens.back() == s)) screens.push_back(s);
    }
};

// Runs the case; the first broken rule, or nothing.
inline std::optional<std::string> run_case(std::span<const uint8_t> bytes) {
    Case c = decode(bytes);
    const pc::test::TempDir dir("config_fuzz");
    if (!dir.made()) return "no temporary folder";
    pc::test::write_file(dir / "SETUP.15", pc::test::setup_test_picture());
    if (c.config) pc::test::write_file(dir / "CONFIG.QMB", *c.config);

    pc::Machine m;
    if (m.dos().mount('C', {dir.path()}, false)) return "drive C could not be mounted";
    m.dos().setdisk(2);
    ScreenReader screen(std::move(c.script), dir.path());
    m.attach(&screen);
    int code = 0;
    try {
        code = m.run(setup::setup_program);
    } catch (const pc::MachineStop& stop) {
        m.attach(nullptr);
        return "stopped: " + stop.reason;
    }
    m.attach(nullptr);

    if (code != 0) return "exit code " + std::to_string(code);
    if (m.video().mode != 0x03) return "not back in text mode";
    if (m.get_vector(8) != m.start_vector8() || m.get_vector(9) != m.start_vector9()) {
        return "an interrupt vector was not put back";
    }
    if (screen.error) return screen.error;
    if (screen.screens.empty()) return "no options screen was seen";
    if (!(screen.screens.front() == shown_for(c.config))) {
        return "first screen shows " + describe(screen.screens.front()) + ", the file says " +
               describe(shown_for(c.config));
    }
    for (size_t i = 1; i < screen.screens.size(); ++i) {
        if (!one_action_apart(screen.screens[i - 1], screen.screens[i])) {
            return "from " + describe(screen.screens[i - 1]) + " to " +
                   describe(screen.screens[i]) + " in one step";
        }
    }
    const Screen& last = screen.screens.back();
    std::optional<Bytes> file;
    if (std::filesystem::exists(dir / "CONFIG.QMB")) {
        const std::string contents = pc::test::read_file(dir / "CONFIG.QMB");
        file = Bytes(contents.begin(), contents.end());
    }
    const std::optional<Bytes> expected = last.row == 4 ? c.config : written_for(last);
    if (file != expected) return "CONFIG.QMB does not hold what " + describe(last) + " showed";
    return std::nullopt;
}

}  // namespace config_fuzz
