// One fuzz case for the disk identity files: the bytes give the DISK.DSK of a first and of a
// next disk (or leave the next disk without one). The installer runs over them with the keys
// that accept the dialog's defaults, Y, and one key at the first insert prompt after the next
// disk went in. What it does is checked against a separate reading of the same bytes: lines
// end at CR or byte 255 with the byte after dropped, at most 79 characters kept, numbers as
// atol reads them cut to signed 16 bits.
#pragma once

#include <stdlib.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "common/run_record.h"
#include "console/console.h"
#include "core/machine.h"
#include "dos/dos.h"
#include "fuzz/byte_reader.h"
#include "instt/installer.h"
#include "support/files.h"
#include "support/key_feed.h"
#include "support/temp_dir.h"

namespace readdiskid_fuzz {

struct Case {
    std::string first_disk;                // DISK.DSK of the disk in the drive at start
    std::optional<std::string> next_disk;  // DISK.DSK of the next disk, if it has one
};

// Byte 0: bit 0 leaves the next disk without an identity file. Bytes 1-2: the length of the
// first file (little-endian, cut to what is there). The rest is the next disk's file.
inline Case decode(std::span<const uint8_t> bytes) {
    fuzz_support::ByteReader r(bytes);
    const uint8_t flags = r.byte();
    const size_t first_length = r.byte() | size_t{r.byte()} << 8;
    Case c;
    const auto first = r.take(first_length);
    c.first_disk.assign(first.begin(), first.end());
    const auto rest = r.take(bytes.size());
    if ((flags & 1) == 0) c.next_disk = std::string(rest.begin(), rest.end());
    return c;
}

inline std::vector<uint8_t> encode(const Case& c) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(c.next_disk ? 0 : 1),
                               static_cast<uint8_t>(c.first_disk.size()),
                               static_cast<uint8_t>(c.first_disk.size() >> 8)};
    bytes.insert(bytes.end(), c.first_disk.begin(), c.first_disk.end());
    if (c.next_disk) bytes.insert(bytes.end(), c.next_disk->begin(), c.next_disk->end());
    return bytes;
}

// The file's first `count` lines as C texts (a zero byte ends what the installer compares).
inline std::vector<std::string> expected_lines(const std::string& file, size_t count) {
    std::vector<std::string> lines;
    size_t at = 0;
    auto next = [&]() -> uint8_t {
        return at < file.size() ? static_cast<uint8_t>(file[at++]) : (++at, uint8_t{255});
    };
    while (lines.size() < count) {
        std::string line;
        for (;;) {
            const uint8_t b = next();
            if (b == 13 || b == 255) break;
            if (line.size() < 79) line += static_cast<char>(b);
        }
        next();
        lines.push_back(line.substr(0, line.find('\0')));
    }
    return lines;
}

inline int16_t expected_number(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t low = 0;  // the value modulo 65536 is all that counts
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        low = (low * 10 + static_cast<uint32_t>(text[i++] - '0')) & 0xFFFF;
    if (negative) low = (0x10000 - low) & 0xFFFF;
    return static_cast<int16_t>(static_cast<uint16_t>(low));
}

// How a run ended, for the tests' count of which paths the inputs reached.
enum class Outcome { one_disk, next_accepted, next_refused, next_unlabelled, count };

struct Result {
    Outcome outcome = Outcome::one_disk;
    std::optional<std::string> error;  // the first broken rule
};

// A temporary directory with the two disks and the hard disk, removed afterwards.
class Disks {
  public:
    bool made() const { return top_.made(); }
    std::filesystem::path dir(const char* name) const {
        std::filesystem::create_directories(top_ / name);
        return top_ / name;
    }
    void write(const char* disk, const std::string& contents) const {
        pc::test::write_file(dir(disk) / "DISK.DSK", contents);
    }

  private:
    pc::test::TempDir top_{"readdiskid_fuzz"};
};

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kY = 0x1579;
constexpr size_t kPromptKey = 4;  // the dialog takes Enter, Enter, Enter and Y first

// The number the insert prompt shows at (48, 15), or nothing when no prompt is on the screen.
inline std::optional<std::string> prompt_number(pc::Machine& m) {
    const auto cells = m.text_cells();
    auto text_at = [&](int x, int y, size_t n) {
        std::string s;
        for (size_t k = 0; k < n; ++k)
            s += static_cast<char>(cells[((static_cast<size_t>(y) - 1) * 80 + x - 1 + k) * 2]);
        return s;
    };
    if (text_at(23, 15, 24) != "      Please insert DISK") return std::nullopt;
    const std::string field = text_at(48, 15, 10);
    return field.substr(0, field.find(' '));
}

inline Result run_case(std::span<const uint8_t> bytes) {
    const Case c = decode(bytes);
    Result result;
    auto fail = [&](const std::string& what) {
        if (!result.error) result.error = what;
    };

    Disks disks;
    if (!disks.made()) return {Outcome::one_disk, "no temporary directory"};
    disks.write("disk1", c.first_disk);
    if (c.next_disk) disks.write("disk2", *c.next_disk);

    // The closing line goes to the emulated screen (and the log), not to the host's output.
    pc::host::RunRecord record;
    pc::Machine m(pc::MachineConfig{.stdout_to_console = true});
    m.record_to(&record);
    const console::MachineBinding binding(m);
    if (m.dos().mount('A', {disks.dir("disk1"), disks.dir("disk2")}) ||
        m.dos().mount('C', {disks.dir("hd")})) {
        return {Outcome::one_disk, "cannot mount the disks"};
    }
    m.dos().setdisk(0);

    // The prompt as each key from the fifth on was asked for.
    std::vector<std::optional<std::string>> prompts;
    pc::test::KeyFeed keys({kEnter, kEnter, kEnter, kY, kEnter}, [&](pc::Machine& mm, size_t key) {
        if (key < kPromptKey) return;
        prompts.push_back(prompt_number(mm));
        if (key == kPromptKey) mm.dos().swap_disk('A');
    });
    m.attach(&keys);
    std::optional<int> exit_code;
    try {
        exit_code = m.run(instt::main);
    } catch (const pc::MachineStop&) {
        // Waiting at a prompt with no key left.
    }
    m.attach(nullptr);

    const auto first = expected_lines(c.first_disk, 3);
    const int16_t number = expected_number(first[1]);
    const int16_t last = expected_number(first[2]);
    const auto wanted = static_cast<int16_t>(number + 1);
    const std::string ok = "Install OK !!\r\n";

    if (number == last) {
        result.outcome = Outcome::one_disk;
        if (exit_code != 0 || record.stdout_text() != ok)
            fail("a one-disk set did not end with OK");
        if (!prompts.empty()) fail("a one-disk set asked for another disk");
        return result;
    }
    if (prompts.empty() || prompts[0] != std::to_string(wanted)) {
        fail("the first prompt does not ask for disk " + std::to_string(wanted));
    }
    if (!c.next_disk) {
        result.outcome = Outcome::next_unlabelled;
        if (exit_code != 1 || record.stdout_text() != "Install label error !\r\n")
            fail("a next disk without identity file did not end with the label error");
        return result;
    }
    const auto next = expected_lines(*c.next_disk, 2);
    const int16_t next_number = expected_number(next[1]);
    if (next[0] == first[0] && next_number == wanted) {
        result.outcome = Outcome::next_accepted;
        if (!record.tones().empty()) fail("an accepted disk sounded the tone");
        if (next_number == last) {
            if (exit_code != 0 || record.stdout_text() != ok)
                fail("the last disk did not end with OK");
        } else if (exit_code || prompts.size() != 2 ||
                   prompts[1] != std::to_string(static_cast<int16_t>(next_number + 1))) {
            fail("after an accepted disk the prompt does not ask for the one after it");
        }
        return result;
    }
    result.outcome = Outcome::next_refused;
    if (record.tones().size() != 1) fail("a refused disk did not sound the tone once");
    if (exit_code || prompts.size() != 2 || prompts[1] != std::to_string(wanted)) {
        fail("a refused disk did not bring back the same prompt");
    }
    return result;
}

}  // namespace readdiskid_fuzz
