// The page's entry: one of the programs run on a machine with the page's drives. The page puts
// each picked floppy (an image, or a folder by DOS names) in /floppies/NN/ and what its storage
// keeps of drive C in /c of the module's file system before it calls `diskset_run`. What a person
// picks gets its DOS names from `diskset_dos_paths` first.
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "browserdisk/unpacked_archive.h"
#include "common/console_font.h"
#include "common/cp437.h"
#include "common/run_record.h"
#include "dos/dos.h"
#include "dos/fat_image.h"
#include "dos/file_kind.h"
#include "dos/memory_disk.h"
#include "instt/installer.h"
#include "run/machine_setup.h"
#include "run/program_run.h"
#include "run/run_notes.h"
#include "setup/config_file.h"
#include "setup/setup_run.h"
#include "web/picked_paths.h"
#include "web/web_frontend.h"
#include "web/web_store.h"
#include "wingallery/gallery.h"

namespace pc::host {

std::span<const uint8_t> page_console_font();  // made by the build from the console font

namespace {

namespace fs = std::filesystem;

constexpr const char* kFloppies = "/floppies";
constexpr const char* kHardDisk = "/c";

struct PageProgram {
    std::string_view name;
    Program program;
    // What the program makes of a file it could not read, said beside the note that names it.
    FailedReadMeaning failed_read_means = {};
};

const PageProgram* find_program(std::string_view name) {
    static const PageProgram kPrograms[] = {
        {"install", instt::main},
        {"setup", setup::setup_program, setup::failed_read_meaning},
        {"wingallery", wingallery::program},
    };
    for (const auto& p : kPrograms) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

// The floppies in the order picked: one slot a pick, each holding the image or the folder by its
// name, or an archive the page unpacked (browserdisk/unpacked_archive.h).
std::vector<fs::path> floppy_images() {
    std::vector<fs::path> images;
    std::error_code ec;
    for (const auto& slot : fs::directory_iterator(kFloppies, ec)) {
        for (const auto& file : fs::directory_iterator(slot.path(), ec)) {
            if (file.path().filename() != dos::kUnpackedArchiveFolder) {
                images.push_back(file);
                continue;
            }
            for (const auto& archive : fs::directory_iterator(file.path(), ec)) {
                images.push_back(archive);
            }
        }
    }
    std::sort(images.begin(), images.end());
    return images;
}

// The page's side, in the script of page/page.html.
EM_JS(void, page_message, (const char* text), { Module.diskset.message(UTF8ToString(text)); });
EM_JS(void, page_dos_paths, (const char* text), { Module.diskset.dosPaths(UTF8ToString(text)); });
EM_JS(void, page_file_kind, (const char* text), { Module.diskset.fileKind(UTF8ToString(text)); });
// `notes`: what the run leaves to say beside the program's own words (run/run_notes.h), one a
// line.
EM_JS(void, page_finished,
      (int exit_code, const char* reason, const char* output, const char* notes), {
          Module.diskset.finished(exit_code, UTF8ToString(reason), UTF8ToString(output),
                                  UTF8ToString(notes));
      });

int refuse(const std::string& message) {
    page_message(message.c_str());
    return 2;
}

// A message about a floppy names the picked file, not where the page put it.
std::string without_slot(std::string text) {
    const std::string prefix = std::string(kFloppies) + "/";
    for (size_t at; (at = text.find(prefix)) != std::string::npos;) {
        const size_t end = text.find('/', at + prefix.size());
        if (end == std::string::npos) break;
        text.erase(at, end + 1 - at);
    }
    return text;
}

int run(std::string_view program_name, std::string_view c_folder) {
    const PageProgram* program = find_program(program_name);
    if (!program) return refuse("no program named " + std::string(program_name));
    auto font = parse_console_font({page_console_font().begin(), page_console_font().end()});
    if (auto* error = std::get_if<std::string>(&font)) return refuse("console font: " + *error);

    MachineConfig config;
    config.stdout_to_console = true;  // what the program prints shows on its screen, as on a PC
    Machine machine(config);
    auto& dos = machine.dos();
    if (const auto images = floppy_images(); !images.empty()) {
        if (const auto error = dos.mount('A', images, true)) {
            return refuse(without_slot(error->message));
        }
    }
    BrowserStore store;
    auto disk = std::make_unique<dos::MemoryDisk>(dos::MemoryDisk::kNoLimit, &store);
    if (const auto bad = disk->add_tree(kHardDisk)) {
        return refuse("drive C holds " + *bad + ", which is no DOS name: empty drive C");
    }
    std::error_code ec;
    fs::remove_all(kHardDisk, ec);  // the disk holds its own copy now
    dos.mount_disk('C', std::move(disk));
    if (!c_folder.empty() && dos.chdir("C:\\" + std::string(c_folder)) != 0) {
        return refuse("drive C has no folder " + std::string(c_folder));
    }
    // The installer starts on its floppy; the others in the folder of C asked for, also with
    // the floppies still in drive A (setup writes its settings to the current folder).
    const bool on_floppy = program->name == "install";
    if (const auto error = set_start_drive(machine, on_floppy ? "" : "C")) return refuse(*error);

    WebFrontend frontend(std::get<ConsoleFont>(std::move(font)));
    RunRecord record;
    const RunSummary run = run_program(machine, frontend, program->program, &record);
    std::string notes;
    for (const std::string& note : run_notes(machine, run, program->failed_read_means)) {
        notes += (notes.empty() ? "" : "\n") + without_slot(note);
    }
    // The page's text is Unicode: what the program wrote is DOS text ("C:\SP\x84L").
    page_finished(run.exit_code, run.stop_reason.c_str(),
                  dos_text_to_utf8(record.stdout_text()).c_str(), notes.c_str());
    return run.exit_code;
}

// Lines in, lines out: see `diskset_dos_paths`.
bool dos_paths(const std::string& lines) {
    std::vector<std::string> picked;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = std::min(lines.find('\n', at), lines.size());
        picked.push_back(lines.substr(at, end - at));
        at = end + 1;
    }
    auto paths = dos_paths_of(picked);
    if (auto* error = std::get_if<std::string>(&paths)) {
        page_dos_paths(error->c_str());
        return false;
    }
    std::string out;
    for (const std::string& path : std::get<std::vector<std::string>>(paths)) out += path + "\n";
    page_dos_paths(out.c_str());
    return true;
}

// See `diskset_file_kind`.
std::string file_kind(const std::string& name, std::span<const uint8_t> head, uint64_t size) {
    if (size == 0) return name + ": 0 bytes, an empty file and no disk image";
    const auto kind = dos::kind_of(head);
    if (kind == "a ZIP archive") return "zip";
    if (kind == "a gzip-compressed file") return "gzip";
    if (kind && (kind->ends_with("archive") || kind->ends_with("compressed file"))) {
        return name + ": " + *kind + ", which the page cannot open; unpack it and pick the images";
    }
    if (size > dos::FatImage::kMaxImageBytes) {
        return name + ": " + (kind ? *kind + " of " : std::string()) + dos::size_in_words(size) +
               ", more than a floppy image holds";
    }
    if (kind) return name + ": " + *kind + ", not a disk image";
    return "image";
}

}  // namespace

}  // namespace pc::host

// `c_folder`: the folder of drive C to start in ("" for its root).
extern "C" EMSCRIPTEN_KEEPALIVE int diskset_run(const char* program, const char* c_folder) {
    return pc::host::run(program, c_folder);
}

// `host_paths`: one a line, a folder's ending in '/'. Hands the page their DOS paths, one a line in
// the same order, and answers 1; or hands it why they cannot be, and answers 0.
extern "C" EMSCRIPTEN_KEEPALIVE int diskset_dos_paths(const char* host_paths) {
    return pc::host::dos_paths(host_paths) ? 1 : 0;
}

// What the picked file `name` of `size` bytes, beginning with `head` (its first bytes, up to 512),
// is to drive A: hands the page "image" (read as one when inserted), "zip" or "gzip" (an archive
// the page unpacks), or the line that refuses it, naming it.
extern "C" EMSCRIPTEN_KEEPALIVE void diskset_file_kind(const char* name, const uint8_t* head,
                                                       int head_size, double size) {
    const std::string kind = pc::host::file_kind(
        name, {head, static_cast<size_t>(std::max(head_size, 0))}, static_cast<uint64_t>(size));
    pc::host::page_file_kind(kind.c_str());
}
