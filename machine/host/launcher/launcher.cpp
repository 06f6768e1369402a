#include "launcher/launcher.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "common/dumps.h"
#include "common/escaped_text.h"
#include "common/key_script.h"
#include "common/key_script_source.h"
#include "dos/dos.h"
#include "headless/headless_frontend.h"
#include "launcher/display_choice.h"
#include "launcher/help_text.h"
#include "launcher/machine_setup.h"
#include "launcher/program_run.h"
#include "launcher/window_module.h"
#include "terminal/open_terminal.h"

namespace pc::host {

namespace {

struct Options {
    std::vector<std::string> mounts;
    std::string drive;
    std::string display;
    std::string terminal_graphics = "auto";
    std::string keys;
    std::string dump_screen;
    std::string dump_state;
    unsigned memory_kb = 640;
};

// Messages carry paths, script text and arguments from outside: shown escaped.
void report(const ProgramInfo& info, const std::string& message) {
    std::cerr << info.name << ": " << escaped(message) << "\n";
}

int usage_error(const ProgramInfo& info, const std::string& message) {
    report(info, message);
    return kExitBadUsage;
}

}  // namespace

int launch(int argc, char** argv, const ProgramInfo& program) {
    ProgramInfo info = program;
    info.name = command_name(argc, argv, program.name);
    Options opt;
    CLI::App app{with_command_name(info.description, info.name), info.name};
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string(info.name) + " " + PC_VERSION);
    app.footer(launcher_help_footer());
    app.add_option("--mount", opt.mounts,
                   "X=PATH[,PATH...]: drive X is the host directory PATH; several paths make a "
                   "set of disks (the first inserted; Ctrl+F4 or the script's swap inserts the "
                   "next). Without a mount for C, the current directory is C.")
        ->type_name("X=PATH");
    app.add_option("--drive", opt.drive, "the current drive at start")->type_name("X");
    app.add_option("--display", opt.display, "front-end: terminal, window or headless")
        ->check(CLI::IsMember({"terminal", "window", "headless"}))
        ->type_name("NAME");
    app.add_option("--terminal-graphics", opt.terminal_graphics,
                   "how the terminal display draws graphics: auto (the terminal's best), sixel, "
                   "kitty, iterm2 or symbols")
        ->check(CLI::IsMember({"auto", "sixel", "kitty", "iterm2", "symbols"}))
        ->type_name("NAME");
    app.add_option("--keys", opt.keys,
                   "key script to play (- for standard input); implies headless")
        ->type_name("FILE");
    app.add_option("--dump-screen", opt.dump_screen, "at the end, the screen as .txt, .bin or .png")
        ->type_name("FILE");
    app.add_option("--dump-state", opt.dump_state, "at the end, the machine state as JSON")
        ->type_name("FILE");
    app.add_option("--memory", opt.memory_kb, "conventional memory in KB (default 640)")
        ->check(CLI::Range(64u, 640u))
        ->type_name("KB");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << wrap_help(app.help(), help_width());
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << info.name << " " << PC_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage_error(info,
                           std::string(e.what()) + " (" + info.name + " --help lists the options)");
    }

    Display display = info.default_display;
    if (!opt.display.empty()) {
        display = opt.display == "terminal" ? Display::terminal
                  : opt.display == "window" ? Display::window
                                            : Display::headless;
    } else if (!opt.keys.empty()) {
        display = Display::headless;
    }
    // A window chosen because a display is named; the terminal may stand in for it.
    bool window_by_default = false;
    if (display == Display::graphics) {
        const auto chosen = choose_graphics_display(display_named(), isatty(STDOUT_FILENO) != 0);
        if (!chosen) return usage_error(info, no_display_message());
        display = *chosen;
        window_by_default = display == Display::window;
    }

    KeyScript script;
    if (!opt.keys.empty()) {
        if (display != Display::headless) {
            return usage_error(info,
                               "--keys plays a script on the headless display only: leave out "
                               "--display, or use --display headless");
        }
        auto source = read_key_script_source(opt.keys);
        if (auto* error = std::get_if<std::string>(&source)) return usage_error(info, *error);
        auto parsed = parse_key_script(std::get<ScriptText>(source).text);
        if (auto* err = std::get_if<ScriptError>(&parsed)) {
            return usage_error(info, "--keys " + opt.keys + ": " + err->message);
        }
        script = std::get<KeyScript>(std::move(parsed));
        script.given = true;
    }

    // A dump that cannot be made is refused now, not after the whole run.
    if (!opt.dump_screen.empty()) {
        auto error = check_screen_dump_name(opt.dump_screen);
        if (!error) error = check_dump_folder(opt.dump_screen);
        if (error) return usage_error(info, "--dump-screen " + opt.dump_screen + ": " + *error);
    }
    if (!opt.dump_state.empty()) {
        if (const auto error = check_dump_folder(opt.dump_state)) {
            return usage_error(info, "--dump-state " + opt.dump_state + ": " + *error);
        }
    }

    MachineConfig config;
    config.memory_kb = opt.memory_kb;
    config.stdout_to_console = display != Display::headless && isatty(STDOUT_FILENO);
    Machine machine(config);

    if (const auto error = mount_drives(machine, opt.mounts)) return usage_error(info, *error);
    if (const auto error = set_start_drive(machine, opt.drive)) return usage_error(info, *error);

    std::unique_ptr<HostFrontend> frontend;
    std::string error;
    switch (display) {
        case Display::headless: {
            std::filesystem::path base;
            frontend = std::make_unique<HeadlessFrontend>(std::move(script), base);
            break;
        }
        case Display::terminal:
            frontend = make_terminal_frontend(
                machine, TerminalOptions{info.name, opt.terminal_graphics}, error);
            break;
        case Display::window:
            frontend = open_window_frontend(machine, info.name, error);
            if (!frontend && window_by_default && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
                std::cerr << info.name << ": " << terminal_instead_message() << "\n";
                frontend = make_terminal_frontend(
                    machine, TerminalOptions{info.name, opt.terminal_graphics}, error);
            }
            break;
        case Display::graphics:
            break;  // resolved above
    }
    if (!frontend) return usage_error(info, error);

    RunRecord record;
    RunSummary summary = run_program(machine, *frontend, info.program, &record);
    frontend.reset();
    if (!summary.stop_reason.empty()) report(info, summary.stop_reason);
    // Output lost is a failure, whatever the program thought of it.
    if (const int lost = machine.stdout_error()) {
        report(info, "standard output: " + std::generic_category().message(lost) +
                         "; the program's output is incomplete");
        if (summary.exit_code == 0) summary.exit_code = kExitOutputLost;
    }

    if (!opt.dump_screen.empty()) {
        if (const auto e = dump_screen(machine, opt.dump_screen)) report(info, *e);
    }
    if (!opt.dump_state.empty()) {
        if (const auto e = dump_state(machine, summary, opt.dump_state)) report(info, *e);
    }
    return summary.exit_code;
}

}  // namespace pc::host
