/*
 * Turns a command line into one run and its exit code. The options are parsed before a machine
 * exists; then drives are mounted, the front-end is opened and the program runs, and a refusal at
 * any of these steps before the run returns without starting it. Afterwards the front-end goes
 * first, and the output check, notes and dumps work from the machine, which is still alive.
 */
#include "launcher/launcher.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <system_error>

#include "common/escaped_text.h"
#include "dos/dos.h"
#include "files/dumps.h"
#include "headless/headless_frontend.h"
#include "launcher/display_choice.h"
#include "launcher/help_text.h"
#include "launcher/host_stdout.h"
#include "launcher/launch_options.h"
#include "launcher/stop_signals.h"
#include "launcher/window_module.h"
#include "run/machine_setup.h"
#include "run/program_run.h"
#include "terminal/open_terminal.h"

namespace pc::host {

namespace {

// Messages carry paths, script text and arguments from outside: shown escaped.
void report(const ProgramInfo& info, const std::string& message) {
    std::cerr << info.name << ": " << escaped(message) << "\n";
}

// Lets a caller report and return in one statement; bad mounts, a bad start drive and a front-end
// that cannot be had all end this way.
int usage_error(const ProgramInfo& info, const std::string& message) {
    report(info, message);
    return kExitBadUsage;
}

// The front-end the options ask for; none, with `error` saying why, when it cannot be had.
std::unique_ptr<HostFrontend> open_frontend(Machine& machine, const ProgramInfo& info,
                                            LaunchOptions& opt, std::string& error) {
    std::unique_ptr<HostFrontend> frontend;
    switch (opt.display) {
        case Display::headless: {
            auto headless = std::make_unique<HeadlessFrontend>(
                std::move(opt.script), std::filesystem::path{}, dump_screen);
            // The front-end gets the function, not an object: `requested` is static, and the
            // StopSignals that feeds it is made only later, in `launch`.
            headless->stop_when(&StopSignals::requested);
            frontend = std::move(headless);
            break;
        }
        case Display::terminal:
            frontend = make_terminal_frontend(
                machine, TerminalOptions{info.name, opt.terminal_graphics}, error);
            break;
        case Display::window:
            frontend = open_window_frontend(machine, info.name, error);
            // Only a window nobody asked for by name gives way to the terminal, and only when both
            // input and output are terminals; otherwise the window's error stands.
            if (!frontend && opt.window_by_default && isatty(STDIN_FILENO) &&
                isatty(STDOUT_FILENO)) {
                std::cerr << info.name << ": " << terminal_instead_message() << "\n";
                frontend = make_terminal_frontend(
                    machine, TerminalOptions{info.name, opt.terminal_graphics}, error);
            }
            break;
        case Display::graphics:
            break;  // resolved with the options
    }
    return frontend;
}

}  // namespace

int launch(int argc, char** argv, const ProgramInfo& program) {
    ProgramInfo info = program;
    info.name = command_name(argc, argv, program.name);
    auto parsed = parse_launch_options(argc, argv, info);
    if (const auto* end = std::get_if<LaunchEnd>(&parsed)) {
        // An empty message means help or version text is already out, so only the exit code is
        // left to pass on.
        if (!end->message.empty()) report(info, end->message);
        return end->exit_code;
    }
    auto opt = std::get<LaunchOptions>(std::move(parsed));

    MachineConfig config;
    config.memory_kb = opt.memory_kb;
    // False for every headless run, and for a run whose output is redirected, as in `program >
    // file`.
    config.stdout_to_console = opt.display != Display::headless && isatty(STDOUT_FILENO);
    // Declared before the machine, which is given its address, so that it is destroyed after it.
    HostStdout host_stdout;
    Machine machine(config);
    machine.send_stdout_to(&host_stdout);

    // Mounting comes first, since the start drive is chosen among the mounted ones.
    if (const auto error = mount_drives(machine, opt.mounts)) return usage_error(info, *error);
    if (const auto error = set_start_drive(machine, opt.drive)) return usage_error(info, *error);

    std::string error;
    auto frontend = open_frontend(machine, info, opt, error);
    if (!frontend) return usage_error(info, error);

    // SIGINT and SIGTERM power a headless run off, as they do a terminal's (which catches them
    // itself): the files they cut are named below.
    std::optional<StopSignals> stop_signals;
    // The handlers stay until `launch` returns, so they also cover the notes and dumps below.
    if (opt.display == Display::headless) stop_signals.emplace();
    // Must outlive `summary`, which keeps a pointer to it for the state dump.
    RunRecord record;
    RunSummary summary = run_program(machine, *frontend, info.program, &record);
    frontend.reset();
    if (!summary.stop_reason.empty()) report(info, summary.stop_reason);
    // Output lost is a failure, whatever the program thought of it.
    if (const int lost = host_stdout.error()) {
        report(info, "standard output: " + std::generic_category().message(lost) +
                         "; the program's output is incomplete");
        // Only a success is overridden: a program that ended with 3 still returns 3.
        if (summary.exit_code == 0) summary.exit_code = kExitOutputLost;
    }
    for (const std::string& note : run_notes(machine, summary, info.failed_read_means)) {
        report(info, note);
    }

    // A dump that fails is reported but leaves the exit code alone.
    if (!opt.dump_screen.empty()) {
        if (const auto e = dump_screen(machine, opt.dump_screen)) report(info, *e);
    }
    if (!opt.dump_state.empty()) {
        if (const auto e = dump_state(machine, summary, opt.dump_state)) report(info, *e);
    }
    return summary.exit_code;
}

}  // namespace pc::host
