/*
 * Builds the help text and fits it to the terminal. HelpFormatter shapes what CLI11 prints,
 * launcher_help_footer() supplies the closing part, and wrap_help() breaks the finished text line
 * by line at a width such as help_width() gives. The steps share one convention: two or more
 * blanks after the first word mark the start of a text column, and continued lines hang under it.
 */
#include "launcher/help_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "common/host_chords.h"

namespace pc::host {

namespace {

constexpr int kDefaultWidth = 80;
constexpr int kNarrowest = 40;

// Where a continued line starts: the text column of an option or key list, else the indent.
size_t continuation_indent(std::string_view line, size_t width) {
    const size_t indent = std::min(line.find_first_not_of(' '), line.size());
    // In "  --keys FILE    script" the gap is at 13 and the text at 17, so continued lines start
    // at 17 as long as the width is at least 34.
    const size_t gap = line.find("  ", indent);
    if (gap != std::string_view::npos) {
        const size_t column = line.find_first_not_of(' ', gap);
        // A text column past half the width would leave too little room beside it.
        if (column != std::string_view::npos && column <= width / 2) return column;
    }
    return std::min(indent, width / 2);
}

void wrap_line(std::string_view line, size_t width, std::string& out) {
    if (line.size() <= width) {
        out.append(line);
        out.push_back('\n');
        return;
    }
    const size_t hang = continuation_indent(line, width);
    size_t start = 0;
    bool first = true;
    while (start < line.size()) {
        const size_t lead = first ? 0 : hang;
        // hang is at most half the width, so the room is never zero and each turn moves on.
        const size_t room = width - lead;
        std::string_view rest = line.substr(start);
        if (!first) rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        if (rest.empty()) break;
        size_t take = rest.size();
        if (take > room) {
            // Break at the last blank that fits; a word longer than the room is cut.
            const size_t blank = rest.substr(0, room + 1).find_last_of(' ');
            // The search covers room + 1 characters, so a word ending exactly at the edge stays
            // whole. On the first piece a blank before hang lies in the indent or ahead of the
            // text column; breaking there would strand the option's name on its own line, so the
            // text is cut at the room instead.
            take = blank != std::string_view::npos && blank > (first ? hang : 0) ? blank : room;
        }
        out.append(lead, ' ');
        std::string_view piece = rest.substr(0, take);
        piece.remove_suffix(piece.size() - (piece.find_last_not_of(' ') + 1));
        out.append(piece);
        out.push_back('\n');
        // Measured through the pointers because rest has already dropped its leading blanks: after
        // a break at 38 and one blank, the next piece starts at 39, and taking 30 characters of it
        // sets start to 69.
        start = static_cast<size_t>(rest.data() - line.data()) + take;
        first = false;
    }
}

}  // namespace

std::string command_name(int argc, char** argv, const std::string& fallback) {
    if (argc < 1 || argv == nullptr || argv[0] == nullptr) return fallback;
    std::string_view called = argv[0];
    // Without a slash, find_last_of gives npos and adding 1 wraps to 0, so nothing is removed;
    // "/usr/bin/" leaves nothing and the fallback is used.
    called.remove_prefix(std::min(called.size(), called.find_last_of('/') + 1));
    return called.empty() ? fallback : std::string(called);
}

std::string with_command_name(std::string_view text, std::string_view name) {
    constexpr std::string_view kPlaceholder = "{command}";
    std::string out;
    // The search goes on in the text after the placeholder, so a name that itself contains
    // "{command}" cannot make it loop.
    for (size_t at = text.find(kPlaceholder); at != std::string_view::npos;
         at = text.find(kPlaceholder)) {
        out.append(text.substr(0, at)).append(name);
        text.remove_prefix(at + kPlaceholder.size());
    }
    return out.append(text);
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
    std::string out = make_usage(app, std::move(name));
    if (const std::string description = make_description(app); !description.empty()) {
        out += "\n" + description;
    }
    out += make_positionals(app);
    out += make_groups(app, mode);
    out += make_subcommands(app, mode);
    out += "\n" + make_footer(app);
    return out;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (!option->get_option_text().empty()) return " " + option->get_option_text();
    if (option->get_type_size() == 0) return {};
    // The type name is followed by each check's own description after a colon.
    std::string type = option->get_type_name();
    // With no colon, find gives npos and min keeps the whole name.
    type.resize(std::min(type.size(), type.find(':')));
    std::string out = type.empty() ? std::string() : " " + type;
    if (option->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
    if (option->get_required()) out += " (required)";
    return out;
}

std::string launcher_help_footer() {
    std::string keys = "Host keys (they go to the machine, not to the program):\n";
    size_t widest = 0;
    for (const HostChord& chord : kHostChords) {
        widest = std::max(widest, chord_keys(chord, " ").size());
    }
    for (const HostChord& chord : kHostChords) {
        std::string line = "  " + chord_keys(chord, " ");
        // Pads the keys to a common column with at least two blanks after them, the gap
        // continuation_indent() looks for: with the widest at 8, the text starts at column 12.
        line.resize(2 + widest + 2, ' ');
        keys.append(line).append(chord.text).append("\n");
    }
    return keys +
           "To quit, leave the program the way it offers, or power the machine off with Ctrl+] "
           "then q (in a window, closing the window does the same).\n"
           "\n"
           "Exit codes: the program's own (1 in place of 0 when its standard output could not "
           "be written); 2 for bad options or mounts; 124 when a key script "
           "has ended and the program waits for a key or runs 10 virtual seconds more; 130 when "
           "the machine is powered off from the host.\n"
           "\n"
           "Key scripts (--keys FILE), one command a line: type \"TEXT\", press KEY, hold KEY "
           "DURATION, down KEY, up KEY, wait DURATION, swap X, snap FILE. The manual page "
           "describes them.\n";
}

int help_width() {
    winsize size{};
    if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        return std::max<int>(size.ws_col, kNarrowest);
    }
    if (const char* columns = std::getenv("COLUMNS")) {
        int value = 0;
        const char* end = columns + std::strlen(columns);
        const auto [ptr, ec] = std::from_chars(columns, end, value);
        // The entire value must be a positive number: "80x" and "0" give the default 80, while
        // "20" is raised to 40.
        if (ec == std::errc{} && ptr == end && value > 0) return std::max(value, kNarrowest);
    }
    return kDefaultWidth;
}

std::string wrap_help(std::string_view text, int width) {
    const size_t columns = static_cast<size_t>(std::max(width, kNarrowest));
    std::string out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        wrap_line(text.substr(0, end), columns, out);
        // A last line without a newline still gets one from wrap_line(), and a final newline adds
        // no empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return out;
}

}  // namespace pc::host
