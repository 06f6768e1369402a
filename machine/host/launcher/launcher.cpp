#include "launcher/launcher.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/dumps.h"
#include "common/key_script.h"
#include "dos/dos.h"
#include "headless/headless_frontend.h"
#include "launcher/display_choice.h"
#include "launcher/frontends.h"
#include "launcher/help_text.h"
#include "launcher/machine_setup.h"
#include "launcher/program_run.h"
#include "launcher/window_module.h"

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

int usage_error(const ProgramInfo& info, const std::string& message) {
    std::cerr << info.name << ": " << message << "\n";
    return kExitBadUsage;
}

std::optional<std::string> read_script_text(const std::string& source, std::string& text) {
    if (source == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
        return std::nullopt;
    }
    // A directory opens as a stream that reads nothing, which would pass for an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(source, ec)) {
        return "--keys " + source + ": is a directory, not a script";
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) return "--keys " + source + ": cannot read the file";
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return std::nullopt;
}

}  // namespace

int launch(int argc, char** argv, const ProgramInfo& info) {
    Options opt;
    CLI::App app{info.description, info.name};
    app.set_version_flag("--version", std::string(info.name) + " " + PC_VERSION);
    app.footer(launcher_help_footer());
    app.add_option("--mount", opt.mounts,
                   "X=PATH[,PATH...]: drive X is the host directory PATH; several paths make a "
                   "set of disks (the first inserted; Ctrl+F4 or the script's swap inserts the "
                   "next). Without a mount for C, the current directory is C.")
        ->type_name("X=PATH");
    app.add_option("--drive", opt.drive, "the current drive at start")->type_name("X");
    app.add_option("--display", opt.display, "front-end: terminal, window or headless")
        ->check(CLI::IsMember({"terminal", "window", "headless"}));
    app.add_option("--terminal-graphics", opt.terminal_graphics,
                   "how the terminal display draws graphics: auto (the terminal's best), sixel, "
                   "kitty, iterm2 or symbols")
        ->check(CLI::IsMember({"auto", "sixel", "kitty", "iterm2", "symbols"}));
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
    if (display == Display::graphics) {
        const auto chosen = choose_graphics_display(display_named(), isatty(STDOUT_FILENO) != 0);
        if (!chosen) return usage_error(info, no_display_message());
        display = *chosen;
    }

    KeyScript script;
    if (!opt.keys.empty()) {
        if (display != Display::headless) {
            return usage_error(info,
                               "--keys plays a script on the headless display only: leave out "
                               "--display, or use --display headless");
        }
        std::string text;
        if (const auto error = read_script_text(opt.keys, text)) return usage_error(info, *error);
        auto parsed = parse_key_script(text);
        if (auto* err = std::get_if<ScriptError>(&parsed)) {
            return usage_error(info, "--keys " + opt.keys + ": " + err->message);
        }
        script = std::get<KeyScript>(std::move(parsed));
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
            break;
        case Display::graphics:
            break;  // resolved above
    }
    if (!frontend) return usage_error(info, error);

    const RunSummary summary = run_program(machine, *frontend, info.program);
    frontend.reset();
    if (!summary.stop_reason.empty()) std::cerr << info.name << ": " << summary.stop_reason << "\n";

    if (!opt.dump_screen.empty()) {
        if (const auto e = dump_screen(machine, opt.dump_screen))
            std::cerr << info.name << ": " << *e << "\n";
    }
    if (!opt.dump_state.empty()) {
        if (const auto e = dump_state(machine, summary, opt.dump_state))
            std::cerr << info.name << ": " << *e << "\n";
    }
    return summary.exit_code;
}

}  // namespace pc::host
