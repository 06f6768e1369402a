#include "run/run_notes.h"

#include "common/cp437.h"
#include "core/exit_codes.h"
#include "dos/dos.h"

namespace pc::host {

namespace {

// "disk 1 of 2 in A:, /media/disk1.img" or "C:, /home/me/VELK".
std::string disk_of(const dos::FailedRead& read) {
    std::string where = read.path.substr(0, 2);
    if (read.disk_count > 1) {
        where = "disk " + std::to_string(read.disk_index + 1) + " of " +
                std::to_string(read.disk_count) + " in " + where;
    }
    if (!read.disk.empty()) where += ", " + read.disk;
    return where;
}

}  // namespace

std::vector<std::string> run_notes(Machine& m, const RunSummary& run,
                                   const FailedReadMeaning& meaning) {
    std::vector<std::string> notes;
    for (const dos::FailedRead& read : m.dos().failed_reads()) {
        // The notes are host text: a DOS path's letters from 80h up in UTF-8 (C:\SP\x84L: SPäL).
        std::string note =
            dos_text_to_utf8(read.path) + " could not be read (" + disk_of(read) + "): " + read.why;
        if (meaning) {
            if (const std::string more = meaning(read.path); !more.empty()) note += "; " + more;
        }
        notes.push_back(std::move(note));
    }
    // The files of a program that ended are closed whole (all that was written is there); a
    // stop leaves them as far as they had come.
    if (!run.stop_reason.empty()) {
        const std::string how = run.exit_code == kExitPowerOff ? "powered off: " : "stopped: ";
        for (const dos::FileOpenForWriting& file : m.dos().files_cut()) {
            notes.push_back(how + dos_text_to_utf8(file.path) +
                            (file.size < 0 ? " left cut short"
                                           : " left at " + std::to_string(file.size) + " bytes"));
        }
    }
    return notes;
}

}  // namespace pc::host
