/*
 * Writes the machine's screen and state to files. The screen goes out as text, raw bytes or PNG,
 * chosen by the file's extension, and the state as a JSON report built by hand in one string. The
 * writers return nothing on success and an error line on failure, which the dump functions pass
 * straight up. In the text and JSON forms, DOS bytes are taken as code page 437 and come out as
 * UTF-8. The folder check writes nothing, so a caller can refuse a bad path before a run begins.
 */
#include "files/dumps.h"

#include <cstdio>
#include <fstream>

#include "common/cp437.h"
#include "dos/dos.h"
#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::host {

namespace {

std::optional<std::string> write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + file.string();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return "cannot write " + file.string();
    return std::nullopt;
}

std::string json_string(std::string_view s) {
    std::string out = "\"";
    for (const char raw : s) {
        // Where char is signed, byte 0x82 would be -126 and pass the test for control characters
        // below; as unsigned it is 130 and takes the code page branch.
        const auto c = static_cast<unsigned char>(raw);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else if (c >= 0x80) {
                    // DOS text is code page 437.
                    append_utf8(out, cp437_to_unicode(c));
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    return out + "\"";
}

// Gives a far pointer as a quoted JSON string of two four-digit hex numbers: segment 0xF000 with
// offset 0x10 becomes "F000:0010".
std::string far_json(FarPtr p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\"%04X:%04X\"", p.segment, p.offset);
    return buf;
}

}  // namespace

std::string screen_text(const Machine& m) {
    const auto cells = m.text_cells();
    std::string out;
    // Twice the number of characters leaves room for those that take more than one byte in UTF-8;
    // it is only a reserve, and the string still grows if it needs more.
    out.reserve(kTextRows * (kTextColumns + 1) * 2);
    for (int y = 0; y < kTextRows; ++y) {
        for (int x = 0; x < kTextColumns; ++x) {
            // A cell is two bytes with the character first, so the attribute is skipped. At x = 2,
            // y = 1 the cell is 82 and its character is byte 164.
            const uint8_t ch = cells[static_cast<size_t>(y * kTextColumns + x) * 2];
            // Character 0 is written as a space, so that an unwritten cell puts no zero byte into
            // the text.
            append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
        }
        out.push_back('\n');
    }
    return out;
}

std::optional<std::string> check_dump_folder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    // A bare file name has no parent and means the current folder, so it passes. With `ec` a
    // failed lookup gives false instead of an exception, and ends in the error line below.
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return "cannot write " + file.string() + ": no folder " + folder.string();
}

std::optional<std::string> dump_screen(Machine& m, const std::filesystem::path& file) {
    // The name check must come first: the last line of this method takes every extension other
    // than .txt and .bin to be PNG.
    if (auto error = check_screen_dump_name(file)) return error;
    const auto ext = file.extension().string();
    if (ext == ".txt") return write_file(file, screen_text(m));
    if (ext == ".bin") {
        // Raw video memory depends on the mode: the EGA planes in the graphics mode, otherwise the
        // character and attribute bytes of the text cells. The view only borrows `planes`, which
        // outlives the write.
        if (m.video().mode == kGraphicsMode) {
            const auto planes = m.ega().planes_bytes();
            return write_file(file, std::string_view(reinterpret_cast<const char*>(planes.data()),
                                                     planes.size()));
        }
        const auto cells = m.text_cells();
        return write_file(
            file, std::string_view(reinterpret_cast<const char*>(cells.data()), cells.size()));
    }
    return dump_png(m, file);
}

// Builds the report with its keys in a fixed order, so that two dumps can be compared as text. The
// stop reason, the disk numbers and the counts of what was not kept appear only when they apply.
std::string state_json(Machine& m, const RunSummary& run) {
    const auto& v = m.video();
    auto& d = m.dos();
    std::string j = "{\n";
    j += "  \"exit_code\": " + std::to_string(run.exit_code) + ",\n";
    if (!run.stop_reason.empty()) j += "  \"stop_reason\": " + json_string(run.stop_reason) + ",\n";
    // The current drive is a number from 0 for A, so 2 is written as "C".
    j += "  \"current_drive\": \"" + std::string(1, static_cast<char>('A' + d.getdisk())) + "\",\n";
    j += "  \"drives\": {";
    bool first = true;
    for (const char drive : d.mounted_drives()) {
        // The comma goes before each entry but the first, which leaves none after the last, as
        // JSON requires.
        j += first ? "\n" : ",\n";
        first = false;
        j += "    \"" + std::string(1, drive) +
             "\": {\"directory\": " + json_string(d.getcwd(drive));
        if (d.is_removable(drive)) {
            // Disks are indexed from 0 but reported from 1: the first of three gives "disk": 1,
            // "disks": 3.
            j += ", \"disk\": " + std::to_string(d.disk_index(drive) + 1) +
                 ", \"disks\": " + std::to_string(d.disk_count(drive));
        }
        j += "}";
    }
    j += "\n  },\n";
    // The cursor position is reported from 1, so the top left corner is 1, 1. The cursor counts as
    // visible when its start line is not past its end line and bit 0x20 of the start is clear: 6
    // to 7 is visible, 0x20 to 0x20 is not.
    j += "  \"cursor\": {\"x\": " + std::to_string(v.cursor_x + 1) +
         ", \"y\": " + std::to_string(v.cursor_y + 1) +
         ", \"start\": " + std::to_string(v.cursor_start) +
         ", \"end\": " + std::to_string(v.cursor_end) + ", \"visible\": " +
         (v.cursor_start <= v.cursor_end && !(v.cursor_start & 0x20) ? "true" : "false") + "},\n";
    j += std::string("  \"blink\": ") + (v.blink ? "true" : "false") + ",\n";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%02X", v.mode);
    j += "  \"video_mode\": \"" + std::string(mode) + "h\",\n";
    j += "  \"palette\": [";
    for (size_t i = 0; i < v.palette.size(); ++i) {
        j += (i ? ", " : "") + std::to_string(v.palette[i]);
    }
    j += "],\n";
    // Stands in when the run has no record, so the code below reads one reference either way.
    // Being static, it outlives that reference.
    static const RunRecord kNothingRecorded;
    const RunRecord& record = run.record ? *run.record : kNothingRecorded;
    j += "  \"tones\": [";
    for (size_t i = 0; i < record.tones().size(); ++i) {
        const auto& t = record.tones()[i];
        j += std::string(i ? ", " : "") + "{\"hz\": " + std::to_string(t.hz) +
             ", \"ms\": " + std::to_string(t.ms) + "}";
    }
    j += "],\n";
    // Only a record that reached its bound says so; every other dump stays as it was.
    if (record.tones_cut() > 0) {
        j += "  \"tones_not_kept\": " + std::to_string(record.tones_cut()) + ",\n";
    }
    // Vectors 8 and 9 are given as they were at the start and as they are now, so a reader can see
    // whether the program left either one changed.
    j += "  \"vectors\": {\"8\": {\"start\": " + far_json(m.start_vector8()) +
         ", \"end\": " + far_json(m.get_vector(8)) +
         "}, \"9\": {\"start\": " + far_json(m.start_vector9()) +
         ", \"end\": " + far_json(m.get_vector(9)) + "}},\n";
    if (record.stdout_cut() > 0) {
        j += "  \"stdout_bytes_not_kept\": " + std::to_string(record.stdout_cut()) + ",\n";
    }
    j += "  \"stdout\": " + json_string(record.stdout_text()) + "\n";
    j += "}\n";
    return j;
}

std::optional<std::string> dump_state(Machine& m, const RunSummary& run,
                                      const std::filesystem::path& file) {
    return write_file(file, state_json(m, run));
}

}  // namespace pc::host
