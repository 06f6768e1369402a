// What a person is told after a run, beside what the program said in its own words: the files
// that a stop (a power-off, a signal) cut where they stood, and the files that a disk could not
// read, with the disk and the host's reason. A program's texts are its own and cannot name them;
// the machine keeps them on record, and these lines say them once the screen is left.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"
#include "run/program_run.h"

namespace pc::host {

// What a program makes of a file it could not read, said after the line that names the file
// ("the settings shown were not the file's"); empty for nothing more. Takes the DOS path in
// full (C:\CONFIG.QMB).
using FailedReadMeaning = std::function<std::string(std::string_view dos_path)>;

// One line each, without the program's name: "powered off: C:\VELK\MUSIC.DAT left at 65536
// bytes" for a file open for writing when the run was stopped; "A:\GAME.EXE could not be read
// (disk 1 of 2 in A:, /media/disk1.img): Input/output error" for a failed read. In UTF-8, as
// the host's text is: a DOS path's characters of code page 437 from 80h up are their letters.
std::vector<std::string> run_notes(Machine& m, const RunSummary& run,
                                   const FailedReadMeaning& meaning = {});

}  // namespace pc::host
