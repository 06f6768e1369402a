// One program run on a set-up machine through a front-end, to its end or its stop.
#pragma once

#include "common/dumps.h"
#include "common/host_frontend.h"

namespace pc::host {

// Runs `program`; afterwards the speaker is silent, the front-end finished and detached. The
// tones and standard output go to `record` when one is given (for the state dump).
RunSummary run_program(Machine& m, HostFrontend& frontend, const Program& program,
                       RunRecord* record = nullptr);

}  // namespace pc::host
