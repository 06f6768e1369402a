// One program run on a set-up machine through a front-end, to its end or its stop.
#pragma once

#include <string>

#include "common/host_frontend.h"
#include "common/run_record.h"

namespace pc::host {

// How a run ended, for the state dump and the front-end's last words.
struct RunSummary {
    int exit_code = 0;
    std::string stop_reason;            // empty for a normal end
    const RunRecord* record = nullptr;  // tones and standard output, when they were recorded
};

// Runs `program`; afterwards the speaker is silent, the front-end finished and detached. The
// tones and standard output go to `record` when one is given (for the state dump).
RunSummary run_program(Machine& m, HostFrontend& frontend, const Program& program,
                       RunRecord* record = nullptr);

}  // namespace pc::host
