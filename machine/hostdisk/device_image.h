// A real floppy drive (a USB drive's /dev/sdX, a PC's /dev/fd0, a loop device) read whole as a
// disk image, read only: the disk in it is read when it is inserted, so the person can change the
// floppy at a prompt and insert the drive again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace pc::dos {

// Every byte of the medium in the block device at `path`, or one line that starts with the path
// and says why not: no medium in the drive, a device larger than a floppy (a hard disk), or what
// the host said.
std::variant<std::vector<uint8_t>, std::string> read_block_device(
    const std::filesystem::path& path);

}  // namespace pc::dos
