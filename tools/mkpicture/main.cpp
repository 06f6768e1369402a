// mkpicture: makes the picture file SETUP.15 of setup from a text description of its labels, and
// lists or exports the labels of an existing picture file.
//
// Description format (one statement a line; blank lines and lines starting with # are ignored):
//
//   font PATH            the console font (PSF 1 or 2, .psf or .psf.gz, at most 15 rows, with a
//                        Unicode table) for the text labels that follow
//   N text "TEXT"        label N: TEXT (UTF-8; \" and \\ inside) drawn with the current font
//   N png PATH           label N: a PNG image at most 15 pixels high; light opaque pixels are ink
//
// N is the label number (0-2665). Relative paths are taken from the description's folder. Each
// label is cut into 16 x 15 tiles (padded on the right, centred vertically); the file holds the
// label table up to the highest number, then the tiles in label order, and must fit the 8000
// bytes that setup reads, with at most 255 tiles a label.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "console_font.h"
#include "description.h"
#include "picture_builder.h"
#include "picture_reader.h"
#include "png_io.h"
#include "tool_error.h"

namespace {

using namespace mkpicture;
namespace fs = std::filesystem;

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

constexpr const char* kFormatHelp =
    R"(Description format (one statement a line; # starts a comment line):
  font PATH       console font (PSF 1/2, .psf or .psf.gz, at most 15 rows,
                  with a Unicode table) for the text labels that follow, for
                  example /usr/share/consolefonts/lat1u-14.psf.gz
  N text "TEXT"   label N is TEXT (UTF-8; \" and \\ inside) in the current font
  N png PATH      label N is a PNG image at most 15 pixels high; light opaque
                  pixels are ink
N is the label number (0-2665); relative paths start at the description's
folder. Labels are cut into 16x15 tiles; the file (label table, then tiles)
must fit in 8000 bytes, 255 tiles a label.

The labels setup draws:
  0               the title
  10, 20, 30      the names of rows 1, 2 and 3
  11, 12          row 1's two choices (80 pixels apart)
  21, 22, 23, 24  row 2's four choices (32 pixels apart: keep them short)
  31, 32          row 3's two choices (80 pixels apart)
  100, 101        the two last rows (save and leave; leave without saving)

Files:
  SETUP.15        the picture file: setup reads it from its current directory
  labels.txt      a description in the format above (any name will do)

Examples:
  $ mkpicture build labels.txt -o SETUP.15
  $ mkpicture list SETUP.15
  $ mkpicture export SETUP.15 labels)";

// Far more than any description or picture file holds (setup reads 8000 bytes of a picture
// file); a larger file, or an endless one such as a device, is refused before it fills memory.
constexpr size_t kMostInputBytes = size_t{1} << 20;

std::string read_text(const fs::path& file) {
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        throw ToolError(file.string() + " is a folder; name a file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ToolError("cannot read " + file.string());
    std::string text(kMostInputBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) throw ToolError("cannot read " + file.string());
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMostInputBytes) {
        throw ToolError(file.string() + " is larger than " + std::to_string(kMostInputBytes) +
                        " bytes; no description or picture file is that large");
    }
    return text;
}

// A picture file's bytes; refuses what is not a picture file.
std::vector<uint8_t> read_picture(const fs::path& file) {
    const std::string text = read_text(file);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (const auto why = picture_problem(bytes, list_labels(bytes))) {
        throw ToolError(file.string() + " is not a picture file: " + *why);
    }
    return bytes;
}

ToolError at_line(int line, const ToolError& error) {
    return ToolError("description line " + std::to_string(line) + ": " + error.what());
}

// The fonts of a description by the line that names them, each read once, when a text label
// first needs it; a font that cannot be used is reported at the line that names it.
using FontsByLine = std::map<int, ConsoleFont>;

Bitmap label_image(const LabelSource& source, FontsByLine& fonts) {
    if (source.kind == LabelSource::Kind::png) {
        try {
            return read_png(source.file);
        } catch (const ToolError& e) {
            throw at_line(source.line, e);
        }
    }
    auto font = fonts.find(source.font_line);
    if (font == fonts.end()) {
        try {
            font = fonts.emplace(source.font_line, ConsoleFont::load(source.file)).first;
        } catch (const ToolError& e) {
            throw at_line(source.font_line, e);
        }
    }
    try {
        return font->second.render(source.text);
    } catch (const ToolError& e) {
        throw at_line(source.line, e);
    }
}

void build(const fs::path& description, const fs::path& output) {
    const auto sources = parse_description(read_text(description), description.parent_path());
    std::vector<LabelImage> images;
    FontsByLine fonts;
    for (const auto& source : sources) {
        images.push_back({source.number, source.line, label_image(source, fonts)});
    }
    const auto bytes = build_picture(images);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw ToolError("cannot write " + output.string());
}

void list(const fs::path& picture) {
    const auto bytes = read_picture(picture);
    for (const auto& e : list_labels(bytes)) {
        std::printf("label %d: %d tile%s at offset %u, %d pixels wide%s\n", e.number, e.tile_count,
                    e.tile_count == 1 ? "" : "s", e.first_tile, 16 * e.tile_count,
                    e.readable ? "" : " (tiles lie past the 8000 bytes read or the file's end)");
    }
}

void export_labels(const fs::path& picture, const fs::path& folder) {
    const auto bytes = read_picture(picture);
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& e : list_labels(bytes)) {
        if (!e.readable) {
            std::fprintf(stderr, "mkpicture: label %d skipped: its tiles lie outside the file\n",
                         e.number);
            continue;
        }
        const fs::path file = folder / ("label_" + std::to_string(e.number) + ".png");
        write_png(file, label_bitmap(bytes, e));
        std::printf("%s\n", file.string().c_str());
    }
}

// A usage error as one line, prefixed by the command that refused it, that names a way on: the
// subcommands, or where --help says more.
std::string usage_problem(const CLI::App& app, const CLI::ParseError& error) {
    const auto chosen = app.get_subcommands();
    if (!chosen.empty()) {
        const std::string command = "mkpicture " + chosen.front()->get_name();
        return command + ": " + error.what() + " (" + command + " --help says what it takes)";
    }
    const auto rest = app.remaining();
    if (!rest.empty() && rest.front().starts_with('-')) {
        return "mkpicture: there is no option " + rest.front() +
               " (mkpicture --help lists the options)";
    }
    if (!rest.empty()) {
        return "mkpicture: there is no subcommand '" + rest.front() +
               "'; the subcommands are build, list and export (mkpicture --help says what each "
               "does)";
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        return "mkpicture: name a subcommand: build, list or export (mkpicture --help says what "
               "each does)";
    }
    return "mkpicture: " + std::string(error.what()) + " (mkpicture --help lists the options)";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Makes setup's picture file SETUP.15 from a description, lists its labels and\n"
        "exports them as PNG images.",
        "mkpicture"};
    app.footer(kFormatHelp);
    app.require_subcommand(1);
    app.set_version_flag("--version", "mkpicture " PC_VERSION);
    fs::path description, output, picture, folder;
    auto* build_cmd = app.add_subcommand("build", "make a picture file from a description");
    build_cmd->add_option("description", description, "the description file")->required();
    build_cmd->add_option("-o,--output", output, "the picture file to write")->required();
    auto* list_cmd = app.add_subcommand("list", "list the labels of a picture file");
    list_cmd->add_option("picture", picture, "the picture file")->required();
    auto* export_cmd = app.add_subcommand("export", "write each label as FOLDER/label_N.png");
    export_cmd->add_option("picture", picture, "the picture file")->required();
    export_cmd->add_option("folder", folder, "where the PNG files go")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << "mkpicture " PC_VERSION "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            std::cout << app.help();  // help asked of a subcommand
            return 0;
        }
        std::cerr << usage_problem(app, e) << "\n";
        return kExitUsage;
    }
    try {
        if (*build_cmd) build(description, output);
        if (*list_cmd) list(picture);
        if (*export_cmd) export_labels(picture, folder);
    } catch (const ToolError& e) {
        std::cerr << "mkpicture: " << e.what() << "\n";
        return kExitRefused;
    } catch (const std::exception& e) {  // a host failure the steps above did not foresee
        std::cerr << "mkpicture: " << e.what() << "\n";
        return kExitRefused;
    }
    return 0;
}
