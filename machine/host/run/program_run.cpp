/*
 * Runs a program with front-end and recorder attached, turning a MachineStop into a code and
 * reason so both endings share one cleanup.
 */
#include "run/program_run.h"

namespace pc::host {

RunSummary run_program(Machine& m, HostFrontend& frontend, const Program& program,
                       RunRecord* record) {
    m.attach(&frontend);
    m.record_to(record);
    RunSummary summary;
    summary.record = record;
    try {
        summary.exit_code = m.run(program);
    } catch (const MachineStop& stop) {
        summary.exit_code = stop.code;
        summary.stop_reason = stop.reason;
    }
    m.nosound();
    frontend.finish(m, summary.exit_code);
    // Detached last, because `finish` still works with the machine.
    m.attach(nullptr);
    m.record_to(nullptr);
    return summary;
}

}  // namespace pc::host
