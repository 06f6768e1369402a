/*
 * Turns the command line into the options of a run, or into an early end with an exit code and a
 * message. CLI11 checks the single values first; then the display is settled, since the key script
 * is accepted only on the headless one. The script is read and parsed here, and the dump paths are
 * checked, so that mistakes show before the program starts. Help and version print their text here
 * and end with code 0.
 */
#include "launcher/launch_options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>

#include "common/display_named.h"
#include "files/dumps.h"
#include "files/key_script_source.h"
#include "launcher/display_choice.h"
#include "launcher/help_text.h"

namespace pc::host {

namespace {

LaunchEnd usage_error(std::string message) {
    return LaunchEnd{kExitBadUsage, std::move(message)};
}

}  // namespace

std::variant<LaunchOptions, LaunchEnd> parse_launch_options(int argc, char** argv,
                                                            const ProgramInfo& info) {
    LaunchOptions opt;
    opt.terminal_graphics = "auto";
    // The parser writes into these two locals through references; they are turned into
    // `opt.display` and `opt.script` only after parsing.
    std::string display_name;
    std::string keys;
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
    app.add_option("--display", display_name, "front-end: terminal, window or headless")
        ->check(CLI::IsMember({"terminal", "window", "headless"}))
        ->type_name("NAME");
    app.add_option("--terminal-graphics", opt.terminal_graphics,
                   "how the terminal display draws graphics: auto (the terminal's best), sixel, "
                   "kitty, iterm2 or symbols")
        ->check(CLI::IsMember({"auto", "sixel", "kitty", "iterm2", "symbols"}))
        ->type_name("NAME");
    app.add_option("--keys", keys, "key script to play (- for standard input); implies headless")
        ->type_name("FILE");
    app.add_option("--dump-screen", opt.dump_screen, "at the end, the screen as .txt, .bin or .png")
        ->type_name("FILE");
    app.add_option("--dump-state", opt.dump_state, "at the end, the machine state as JSON")
        ->type_name("FILE");
    app.add_option("--memory", opt.memory_kb, "conventional memory in KB (default 640)")
        ->check(CLI::Range(64u, 640u))
        ->type_name("KB");
    // The order of the handlers matters: CLI11's help and version signals derive from ParseError,
    // so a handler for ParseError placed first would report them as bad usage.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << wrap_help(app.help(), help_width());
        return LaunchEnd{0, {}};
    } catch (const CLI::CallForVersion&) {
        std::cout << info.name << " " << PC_VERSION << "\n";
        return LaunchEnd{0, {}};
    } catch (const CLI::ParseError& e) {
        return usage_error(std::string(e.what()) + " (" + info.name + " --help lists the options)");
    }

    // An explicit --display wins over --keys, and --keys wins over the program's default.
    opt.display = info.default_display;
    if (!display_name.empty()) {
        // The check on the option has let only three names through, so what is neither terminal
        // nor window is headless.
        opt.display = display_name == "terminal" ? Display::terminal
                      : display_name == "window" ? Display::window
                                                 : Display::headless;
    } else if (!keys.empty()) {
        opt.display = Display::headless;
    }
    // The graphics value only asks for a choice and is replaced here by a real display. A run with
    // --keys and no --display is already headless, so it never fails for want of a screen.
    if (opt.display == Display::graphics) {
        const auto chosen = choose_graphics_display(display_named(), isatty(STDOUT_FILENO) != 0);
        if (!chosen) return usage_error(no_display_message());
        opt.display = *chosen;
        // Records that the window was picked here and not named by the user; an explicit --display
        // window leaves the flag as it was.
        opt.window_by_default = opt.display == Display::window;
    }

    if (!keys.empty()) {
        // Reached when --display names another front-end, as in --display window --keys FILE. It
        // is refused before the script is read, so standard input is not consumed for nothing.
        if (opt.display != Display::headless) {
            return usage_error(
                "--keys plays a script on the headless display only: leave out "
                "--display, or use --display headless");
        }
        auto source = read_key_script_source(keys);
        if (auto* error = std::get_if<std::string>(&source)) return usage_error(*error);
        auto parsed = parse_key_script(std::get<ScriptText>(source).text);
        if (auto* err = std::get_if<ScriptError>(&parsed)) {
            return usage_error("--keys " + keys + ": " + err->message);
        }
        opt.script = std::get<KeyScript>(std::move(parsed));
        // Marks that a script was named, even one without a command; the headless front-end relies
        // on this to tell an empty script from none. It must follow the assignment above, which
        // replaces the whole script.
        opt.script.given = true;
    }

    // A dump that cannot be made is refused now, not after the whole run.
    if (!opt.dump_screen.empty()) {
        auto error = check_screen_dump_name(opt.dump_screen);
        // The folder is looked at only when the name has passed, so the user gets one reason at a
        // time.
        if (!error) error = check_dump_folder(opt.dump_screen);
        if (error) return usage_error("--dump-screen " + opt.dump_screen + ": " + *error);
    }
    if (!opt.dump_state.empty()) {
        // The state is JSON whatever the file is called, so only the folder is checked.
        if (const auto error = check_dump_folder(opt.dump_state)) {
            return usage_error("--dump-state " + opt.dump_state + ": " + *error);
        }
    }
    return opt;
}

}  // namespace pc::host
