/*
 * Parses the line-based description into a list of label sources without opening any font or
 * image. Each line is trimmed and split by its first word, and a font line changes the state that
 * later text labels copy. The first bad line ends parsing with an error that carries its number.
 * Repeated label numbers pass through here and are refused by build_picture.
 */
#include "description.h"

#include <charconv>
#include <optional>

#include "setup/picture_format.h"
#include "tool_error.h"

namespace mkpicture {

namespace {

// The carriage return counts as a blank so that lines ending in CR LF parse like those ending in
// LF.
constexpr std::string_view kBlanks = " \t\r";

// The highest label whose table entry lies within the bytes that setup reads.
constexpr int kHighestLabel = setup::picture::kFileBytes / setup::picture::kEntryBytes - 1;

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Splits off the first word; `rest` keeps what follows it, trimmed.
std::string_view next_word(std::string_view& rest) {
    rest = trim(rest);
    const auto end = rest.find_first_of(kBlanks);
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return word;
}

// A double-quoted text with \" and \\ escapes, and nothing after it.
std::optional<std::string> quoted(std::string_view s) {
    // The size test refuses a lone quote, which would otherwise be both the opening and the
    // closing one.
    if (s.size() < 2 || s.front() != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) {
            out.push_back(s[++i]);
        } else if (s[i] == '"') {
            if (i + 1 != s.size()) return std::nullopt;
            return out;
        } else {
            out.push_back(s[i]);
        }
    }
    // No closing quote was found, as also happens when the last quote is escaped.
    return std::nullopt;
}

}  // namespace

std::vector<LabelSource> parse_description(std::string_view text,
                                           const std::filesystem::path& base_dir) {
    std::vector<LabelSource> labels;
    std::filesystem::path font;
    int font_line = 0;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const auto end = text.find('\n');
        std::string_view rest = text.substr(0, end);
        // Moves past the line before it is parsed, so that the `continue` statements below cannot
        // loop on the same line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        rest = trim(rest);
        if (rest.empty() || rest.front() == '#') continue;

        auto fail = [&](const std::string& why) -> ToolError {
            return ToolError("description line " + std::to_string(line_number) + ": " + why);
        };
        const std::string_view first = next_word(rest);
        if (first == "font") {
            if (rest.empty()) throw fail("font needs a path");
            // All of the rest is the path, so it may contain spaces. An absolute path replaces
            // base_dir when joined.
            font = base_dir / std::string(rest);
            font_line = line_number;
            continue;
        }
        LabelSource label;
        label.line = line_number;
        const auto [ptr, ec] =
            std::from_chars(first.data(), first.data() + first.size(), label.number);
        // The whole word must be consumed: "12a" stops at the a. The minus sign is tested because
        // from_chars accepts one for an int.
        const bool digits =
            ptr == first.data() + first.size() && !first.empty() && first.front() != '-';
        // On overflow from_chars still moves past all the digits, so a huge number gets through
        // here and is reported as too high below.
        if (!digits || (ec != std::errc{} && ec != std::errc::result_out_of_range)) {
            throw fail("expected `font PATH` or a label number, found '" + std::string(first) +
                       "'");
        }
        // The error code has to be tested as well, since from_chars leaves label.number at 0 on
        // overflow.
        if (ec == std::errc::result_out_of_range || label.number > kHighestLabel) {
            throw fail("label " + std::string(first) +
                       " is too high: its table entry would lie past the 8000 bytes that setup "
                       "reads (labels 0-" +
                       std::to_string(kHighestLabel) + ")");
        }
        const std::string_view kind = next_word(rest);
        if (kind == "text") {
            const auto value = quoted(rest);
            if (!value) throw fail("text needs one double-quoted text");
            if (font.empty()) throw fail("a text label needs a `font PATH` line before it");
            label.kind = LabelSource::Kind::text;
            label.text = *value;
            // Copies the font in force now; a later font line affects only the labels after it.
            // The line number lets a font failure be reported where the font was named.
            label.file = font;
            label.font_line = font_line;
        } else if (kind == "png") {
            if (rest.empty()) throw fail("png needs a path");
            label.kind = LabelSource::Kind::png;
            label.file = base_dir / std::string(rest);
        } else {
            throw fail("expected `text` or `png` after the label number");
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

}  // namespace mkpicture
