// The 32-byte entries of a FAT directory as the listing shows them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pc::dos {

struct FatEntry {
    std::string name;  // "NAME.EXT" or "NAME", code page 437, as stored (fat_directory.cpp)
    uint8_t attrib = 0;
    uint32_t size = 0;  // 0 for a directory
    uint16_t first_cluster = 0;
    uint16_t time = 0;  // of the last write, packed as DOS packs it
    uint16_t date = 0;

    bool is_directory() const { return (attrib & 0x10) != 0; }
};

// Appends the entries of `bytes` (a run of 32-byte directory entries) that a listing shows:
// files and subdirectories, but not "." and "..", deleted entries, the volume label, long-name
// entries or entries whose name is blank. An entry whose name holds a byte no sound disk holds
// (a control byte, a forbidden sign, a blank in front) is listed as stored, as other readers of
// the disk list it: a program that copies it fails to open that name. Returns true when the
// entry that ends the directory (first byte 00h) was met, so no later bytes belong to it.
bool append_directory_entries(std::span<const uint8_t> bytes, std::vector<FatEntry>& out);

// True when `component` names `entry`, equal once both are upper case by DOS's table.
bool names_entry(const std::string& component, const FatEntry& entry);

}  // namespace pc::dos
