/*
 * Mounts the requested drives on a machine and picks the current one. `mount_drives` has to run
 * before `set_start_drive`, which looks only at what is mounted. Both return nothing on success
 * and a line for the user on failure.
 */
#include "run/machine_setup.h"

#include <cctype>
#include <filesystem>

#include "dos/dos.h"
#include "run/mount_option.h"

namespace pc::host {

// Stops at the first failure; drives mounted before it are not undone.
std::optional<std::string> mount_drives(Machine& m, const std::vector<std::string>& mounts) {
    bool have_c = false;
    for (const auto& text : mounts) {
        auto parsed = parse_mount(text);
        if (auto* err = std::get_if<std::string>(&parsed)) return *err;
        const auto& request = std::get<MountRequest>(parsed);
        if (const auto error = m.dos().mount(request.drive, request.disks)) {
            return "--mount " + text + ": " + error->message +
                   "; name a directory or a floppy disk image";
        }
        // `parse_mount` gives capitals, so `c=PATH` counts too.
        if (request.drive == 'C') have_c = true;
    }
    if (have_c) return std::nullopt;
    std::error_code ec;
    // The error code form reports a vanished directory here instead of throwing.
    const auto cwd = std::filesystem::current_path(ec);
    if (ec) {
        return std::string(
            "cannot find the current directory for drive C; name one with --mount C=PATH");
    }
    if (const auto error = m.dos().mount('C', {cwd})) {
        return "drive C (the current directory): " + error->message +
               "; name another with --mount C=PATH";
    }
    return std::nullopt;
}

std::optional<std::string> set_start_drive(Machine& m, const std::string& asked) {
    auto& dos = m.dos();
    char start_drive = 'C';
    // The first removable drive in the order listed wins: with a floppy in A beside C, the run
    // starts on A.
    for (const char d : dos.mounted_drives()) {
        if (dos.is_removable(d)) {
            start_drive = d;
            break;
        }
    }
    if (!asked.empty()) {
        std::string d = asked;
        // "a:" becomes "a" here and 'A' below; "AB" keeps two characters and is refused.
        if (d.size() == 2 && d[1] == ':') d.resize(1);
        if (d.size() != 1 || !std::isalpha(static_cast<unsigned char>(d[0]))) {
            return "--drive " + asked + ": expected a drive letter, as in --drive A";
        }
        start_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
        if (!dos.is_mounted(start_drive)) {
            return "--drive " + asked + ": that drive is not mounted; mount it with --mount " +
                   std::string(1, start_drive) + "=PATH";
        }
    }
    // Drives are numbered from 0: A is 0, C is 2.
    dos.setdisk(start_drive - 'A');
    return std::nullopt;
}

}  // namespace pc::host
