/*
 * Turns the text of a key script into a list of commands, and key names or characters into the
 * scan codes that play them. Each line loses its comment, is split into a verb and the rest, and
 * goes through the verb table to a parser that returns either a command or a message. The first
 * message ends the parse and gets its line number in `parse_key_script`. Keys, durations,
 * characters and dump formats are all checked here, so these mistakes show before the script runs.
 */
#include "common/key_script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "common/cp437.h"
#include "common/dump_names.h"
#include "dos/code_page.h"

namespace pc::host {

namespace {

// The casts here and below matter: the <cctype> functions are undefined for a negative `char`,
// which a UTF-8 byte can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

// Splits off the first word; the rest is trimmed.
std::pair<std::string_view, std::string_view> split_word(std::string_view s) {
    // Both parts are views into the caller's text and are valid only as long as it is. Without a
    // second word the rest is empty, which the verb parsers test for.
    s = trim(s);
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    return {s.substr(0, end), trim(s.substr(end))};
}

// A quoted string with \" \\ \n \t escapes; returns nothing if malformed.
std::optional<std::string> parse_quoted(std::string_view s, std::string& error) {
    if (s.size() < 2 || s.front() != '"') {
        error = "expected a text in double quotes";
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            if (!trim(s.substr(i + 1)).empty()) {
                error = "unexpected text after the closing quote";
                return std::nullopt;
            }
            return out;
        }
        // A backslash as the very last character escapes nothing; it is kept, and the text then
        // fails for want of a closing quote.
        if (c == '\\' && i + 1 < s.size()) {
            const char e = s[++i];
            switch (e) {
                case 'n':
                    // Same as \r: the Enter key of a PC gives a carriage return, not a line feed.
                    out.push_back('\r');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'e':
                    out.push_back('\x1B');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                default:
                    out.push_back(e);
                    break;
            }
            continue;
        }
        out.push_back(c);
    }
    error = "missing closing quote";
    return std::nullopt;
}

std::string strip_comment(std::string_view line) {
    // A # inside a quoted text is part of the text.
    bool quoted = false;
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // An escape is copied whole, so that \" does not count as the end of the text. It stays
        // undecoded here, as `parse_quoted` decodes it later.
        if (c == '\\' && quoted && i + 1 < line.size()) {
            out.push_back(c);
            out.push_back(line[++i]);
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == '#' && !quoted) break;
        out.push_back(c);
    }
    return out;
}

// The duration of a `wait` or `hold`, or why it is refused.
std::variant<uint64_t, std::string> script_duration(std::string_view verb, std::string_view text) {
    // Two different refusals: 86400s is exactly the limit and is accepted, 86401s is "longer than
    // a day", and a number too large for 64 bits is already a bad duration.
    const auto ms = parse_duration_ms(text);
    if (!ms)
        return std::string(verb) + ": bad duration '" + std::string(text) + "' (use 300ms or 2s)";
    if (*ms > kMaxDurationMs) {
        return std::string(verb) + ": '" + std::string(text) + "' is longer than a day";
    }
    return *ms;
}

// A line's command, or why it is refused (without the line number).
using Parsed = std::variant<ScriptCommand, std::string>;

// The text of a `type` line in code page 437: UTF-8 in the script; every character of the code
// page is typed, those no US key has as Alt and their number on the keypad.
Parsed parse_type(std::string_view, std::string_view rest) {
    std::string error;
    const auto quoted = parse_quoted(rest, error);
    if (!quoted) return "type: " + error;
    std::string text;
    for (size_t at = 0; at < quoted->size();) {
        // `next_utf8` moves `at` past the character, so its start is kept for quoting it in a
        // message.
        const size_t start = at;
        const auto c = dos::next_utf8(*quoted, at);
        if (!c) {
            std::array<char, 8> hex{};
            std::snprintf(hex.data(), hex.size(), "\\x%02x",
                          static_cast<unsigned char>((*quoted)[start]));
            return "type: the byte '" + std::string(hex.data()) + "' is not UTF-8";
        }
        // Codes below 80h are taken as they are, so the carriage return, tab, Esc and backspace
        // made by the escapes stay control codes.
        const auto code =
            *c < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(*c)) : unicode_to_cp437(*c);
        // The codes are thrown away; the call only proves that the character can be typed, so a
        // `TypeCommand` never holds one that `type_codes` refuses.
        if (!code || !type_codes(static_cast<char>(*code))) {
            return "type: \"" + std::string(quoted->substr(start, at - start)) +
                   "\" is not a code page 437 character";
        }
        text.push_back(static_cast<char>(*code));
    }
    return TypeCommand{std::move(text)};
}

// `press KEY`, `down KEY`, `up KEY`.
Parsed parse_key_verb(std::string_view verb, std::string_view rest) {
    const auto [key, extra] = split_word(rest);
    if (key.empty()) return std::string(verb) + ": a key is missing";
    if (!extra.empty()) return std::string(verb) + ": unexpected '" + std::string(extra) + "'";
    const auto chord = parse_chord(key);
    if (!chord) return "unknown key '" + std::string(key) + "'";
    // A press is a hold of fixed length: both become a `PressCommand`.
    if (verb == "press") return PressCommand{*chord, 80};
    if (verb == "down") return DownCommand{*chord};
    return UpCommand{*chord};
}

Parsed parse_hold(std::string_view verb, std::string_view rest) {
    const auto [key, duration_text] = split_word(rest);
    const auto chord = parse_chord(key);
    if (!chord) return "unknown key '" + std::string(key) + "'";
    // A missing duration arrives as an empty text and is refused as a bad one. So is a surplus
    // word: in "hold F1 2s x" the text is "2s x", whose unit is unknown.
    auto duration = script_duration(verb, duration_text);
    if (auto* error = std::get_if<std::string>(&duration)) return std::move(*error);
    return PressCommand{*chord, std::get<uint64_t>(duration)};
}

Parsed parse_wait(std::string_view verb, std::string_view rest) {
    auto duration = script_duration(verb, rest);
    if (auto* error = std::get_if<std::string>(&duration)) return std::move(*error);
    return WaitCommand{std::get<uint64_t>(duration)};
}

Parsed parse_swap(std::string_view, std::string_view rest) {
    // Checks the form only, not whether the drive is mounted or has a set. The letter is stored as
    // a capital, so "swap b" gives 'B'.
    if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) {
        return "swap: expected a drive letter, got '" + std::string(rest) + "'";
    }
    return SwapCommand{static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])))};
}

Parsed parse_snap(std::string_view, std::string_view rest) {
    if (rest.empty()) return std::string("snap: a file name is missing");
    // The whole rest of the line is the file name, so it may contain spaces and takes no quotes.
    if (const auto error = check_screen_dump_name(std::string(rest))) return "snap: " + *error;
    return SnapCommand{std::string(rest)};
}

// Every parser has the same signature, so one function can serve several verbs and tell them apart
// by the name it is given. Those with a single verb may ignore it.
struct Verb {
    std::string_view name;
    Parsed (*parse)(std::string_view verb, std::string_view rest);
};

constexpr Verb kVerbs[] = {
    {"type", parse_type},   {"press", parse_key_verb}, {"down", parse_key_verb},
    {"up", parse_key_verb}, {"hold", parse_hold},      {"wait", parse_wait},
    {"swap", parse_swap},   {"snap", parse_snap},
};

// The command of one line: its first word (any case) names the verb.
Parsed parse_line(std::string_view word, std::string_view rest) {
    std::string verb(word);
    for (auto& ch : verb) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const Verb& v : kVerbs) {
        // Passes the table's lower-case name rather than the word as written: `parse_key_verb`
        // compares it exactly, and "PRESS" would otherwise end up as an `UpCommand`.
        if (v.name == verb) return v.parse(v.name, rest);
    }
    return "unknown command '" + std::string(word) + "'";
}

}  // namespace

// Takes a whole number directly followed by its unit: "2s" gives 2000, while "1.5s", "-5ms" and
// "300 ms" are refused. `from_chars` accepts no sign for an unsigned value and reports overflow as
// an error.
std::optional<uint64_t> parse_duration_ms(std::string_view text) {
    text = trim(text);
    uint64_t value = 0;
    const auto* first = text.data();
    const auto* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || ptr == first) return std::nullopt;
    const std::string_view unit(ptr, static_cast<size_t>(last - ptr));
    if (unit == "ms") return value;
    if (unit == "s") {
        // Tested before multiplying, as unsigned overflow would wrap round to a short duration
        // without notice.
        if (value > UINT64_MAX / 1000) return std::nullopt;
        return value * 1000;
    }
    return std::nullopt;
}

std::optional<KeyChord> parse_chord(std::string_view text) {
    text = trim(text);
    KeyChord chord;
    // Prefixes, in any order: Shift+ Ctrl+ Alt+ (a lone "+" is the plus key).
    for (;;) {
        // The text must be longer than the prefix, so that something is left to name the key.
        // "Ctrl++" thus becomes Ctrl and the key "+", and a bare "Ctrl+" is looked up as a key
        // name.
        if (text.size() > 6 && starts_with_ignoring_case(text, "shift+")) {
            chord.modifiers.push_back(ScanKey{scan::kLeftShift, false});
            text.remove_prefix(6);
        } else if (text.size() > 5 && starts_with_ignoring_case(text, "ctrl+")) {
            chord.modifiers.push_back(ScanKey{scan::kCtrl, false});
            text.remove_prefix(5);
        } else if (text.size() > 4 && starts_with_ignoring_case(text, "alt+")) {
            chord.modifiers.push_back(ScanKey{scan::kAlt, false});
            text.remove_prefix(4);
        } else {
            break;
        }
    }
    if (text.size() == 1) {
        if (const auto ck = key_for_char(text[0])) {
            chord.key = ck->key;
            // With a modifier a letter names its key (Ctrl+C is Ctrl and the C key); alone, a
            // capital letter is typed with Shift.
            const bool letter = std::isalpha(static_cast<unsigned char>(text[0])) != 0;
            // Only letters lose their implied Shift: "Ctrl+C" has none, "Y" alone gets one, and
            // "Ctrl+!" still needs it to reach the "!". It goes in front, so it is pressed first
            // and released last.
            if (ck->shift && !(letter && !chord.modifiers.empty())) {
                chord.modifiers.insert(chord.modifiers.begin(), ScanKey{scan::kLeftShift, false});
            }
            return chord;
        }
        return std::nullopt;
    }
    const auto named = key_by_name(text);
    if (!named) return std::nullopt;
    chord.key = *named;
    return chord;
}

// Modifiers go down first, in the order they are held in the chord, so the key already sees them.
std::vector<uint8_t> chord_down_codes(const KeyChord& chord) {
    std::vector<uint8_t> codes;
    for (const auto& mod : chord.modifiers) {
        const auto c = make_codes(mod);
        codes.insert(codes.end(), c.begin(), c.end());
    }
    const auto c = make_codes(chord.key);
    codes.insert(codes.end(), c.begin(), c.end());
    return codes;
}

// The mirror image of `chord_down_codes`: the key comes up first, then the modifiers from last to
// first. Releasing a modifier earlier would leave the key down without it.
std::vector<uint8_t> chord_up_codes(const KeyChord& chord) {
    std::vector<uint8_t> codes = break_codes(chord.key);
    for (auto it = chord.modifiers.rbegin(); it != chord.modifiers.rend(); ++it) {
        const auto c = break_codes(*it);
        codes.insert(codes.end(), c.begin(), c.end());
    }
    return codes;
}

std::optional<std::vector<uint8_t>> type_codes(char c) {
    const auto ck = key_for_char(c);
    if (!ck) {
        // Alt held, the character's number on the numeric keypad, Alt released. 0 is no number.
        const auto code = static_cast<uint8_t>(c);
        if (code == 0) return std::nullopt;
        // For 84h the number is 132: Alt down, then 1, 3 and 2 each down and up, then Alt up,
        // eight codes in all. Alt must stay down throughout, because its release is what ends the
        // number.
        std::vector<uint8_t> codes = {scan::kAlt};
        for (const char digit : std::to_string(code)) {
            const auto key = key_by_name(std::string("Keypad") + digit);
            codes.push_back(key->code);
            codes.push_back(static_cast<uint8_t>(key->code | scan::kBreakBit));
        }
        codes.push_back(static_cast<uint8_t>(scan::kAlt | scan::kBreakBit));
        return codes;
    }
    // A character with its own key is played as a chord: 'A' gives Shift down, A down, A up, Shift
    // up.
    KeyChord chord;
    chord.key = ck->key;
    if (ck->shift) chord.modifiers.push_back(ScanKey{scan::kLeftShift, false});
    auto codes = chord_down_codes(chord);
    const auto up = chord_up_codes(chord);
    codes.insert(codes.end(), up.begin(), up.end());
    return codes;
}

std::variant<KeyScript, ScriptError> parse_key_script(std::string_view text) {
    KeyScript script;
    int line_number = 0;
    // `<=` lets the last line through without a newline at its end. A text that does end in one
    // gives an extra empty line, which is skipped, and an empty text gives a script with no lines.
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string raw = strip_comment(text.substr(pos, end - pos));
        // Moved on before the `continue` below, or a blank line would be read forever. Blank and
        // comment lines are counted too, so messages match the line numbers an editor shows.
        pos = end + 1;
        ++line_number;
        // `line`, `word` and `rest` all point into `raw`, which lives until the end of this pass;
        // the commands keep copies of their text. Trimming also removes the carriage return of a
        // CRLF line end.
        const std::string_view line = trim(raw);
        if (line.empty()) continue;
        const auto [word, rest] = split_word(line);
        auto parsed = parse_line(word, rest);
        if (auto* error = std::get_if<std::string>(&parsed)) {
            return ScriptError{line_number, "line " + std::to_string(line_number) + ": " + *error};
        }
        script.lines.push_back({line_number, std::get<ScriptCommand>(std::move(parsed))});
    }
    return script;
}

}  // namespace pc::host
