// Directory entries written byte by byte, for the cases the FAT tools do not produce.
#include "dos/fat_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pc::dos::test {
namespace {

// Appends one raw 32-byte entry. The name is the padded 11-byte form, and fields not passed stay
// zero.
void add_entry(std::vector<uint8_t>& bytes, const char (&name11)[12], uint8_t attrib,
               uint16_t cluster = 0, uint32_t size = 0) {
    uint8_t entry[32] = {};
    // A fixed-length copy, since names may hold zero bytes, as the long-name part does.
    std::memcpy(entry, name11, 11);
    entry[11] = attrib;
    entry[26] = static_cast<uint8_t>(cluster);
    entry[27] = static_cast<uint8_t>(cluster >> 8);
    // Low byte first: 1234 is 4D2h and becomes D2h, 04h, 00h, 00h.
    for (int i = 0; i < 4; ++i) entry[28 + i] = static_cast<uint8_t>(size >> (8 * i));
    bytes.insert(bytes.end(), entry, entry + 32);
}

// Lists into a fresh vector, since the function under test appends. ended receives its return
// value, true when an end marker was met.
std::vector<std::string> listed(const std::vector<uint8_t>& bytes, bool* ended = nullptr) {
    std::vector<FatEntry> entries;
    const bool end = append_directory_entries(bytes, entries);
    if (ended) *ended = end;
    std::vector<std::string> names;
    for (const FatEntry& e : entries) names.push_back(e.name);
    return names;
}

TEST(FatDirectory, ListsOnlyFilesAndSubdirectories) {
    std::vector<uint8_t> dir;
    add_entry(dir, ".          ", 0x10, 5);
    add_entry(dir, "..         ", 0x10, 0);
    add_entry(dir, "MYDISK     ", 0x08);            // volume label
    add_entry(dir, "\x41l\0o\0n\0g\0\0\0", 0x0F);   // long-name part
    add_entry(dir, "\xE5OLD    TXT", 0x20, 7, 10);  // deleted
    add_entry(dir,
              "\x05"
              "BC     TXT",
              0x20, 8, 3);                         // first character E5h
    add_entry(dir, "readme  txt", 0x21, 9, 1234);  // lower case on the disk
    add_entry(dir, "NOEXT      ", 0x10, 10, 999);  // directory: no size
    add_entry(dir, "           ", 0x20, 12, 1);    // no name at all
    bool ended = true;
    EXPECT_EQ(listed(dir, &ended), (std::vector<std::string>{"\xE5"
                                                             "BC.TXT",
                                                             "README.TXT", "NOEXT"}));
    EXPECT_FALSE(ended);

    std::vector<FatEntry> entries;
    append_directory_entries(dir, entries);
    EXPECT_EQ(entries[1].attrib, 0x21);
    EXPECT_EQ(entries[1].size, 1234u);
    EXPECT_EQ(entries[1].first_cluster, 9);
    EXPECT_TRUE(entries[2].is_directory());
    EXPECT_EQ(entries[2].size, 0u);
}

// A damaged byte in a name does not hide the entry: it is listed as stored, as other readers
// list it, but for bytes that would end the name or split a path where a program gives it back.
TEST(FatDirectory, ListsDamagedNamesAsStored) {
    struct Case {
        const char name11[12];
        const char* listed;
    };
    const Case cases[] = {
        {"CAF\x90    TXT", "CAF\x90.TXT"},  // code page 437: not damage at all
        {"A\x01"
         "B     TXT",
         "A\x01"
         "B.TXT"},
        {"A*B     TXT", "A*B.TXT"},
        {"A.B     TXT", "A.B.TXT"},
        {"ABC      TX", "ABC. TX"},
        {" ABC    TXT", " ABC.TXT"},
        {"BAD/NAMETXT", "BAD?NAME.TXT"},
        {"A\\B     TXT", "A?B.TXT"},
        {{'A', 0, 'B', ' ', ' ', ' ', ' ', ' ', 'T', 'X', 'T', 0}, "A?B.TXT"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dir;
        add_entry(dir, c.name11, 0x20, 5, 1);
        EXPECT_EQ(listed(dir), std::vector<std::string>{c.listed}) << c.listed;
    }
}

TEST(FatDirectory, EndsAtTheFirstEmptyEntry) {
    std::vector<uint8_t> dir;
    add_entry(dir, "FIRST   TXT", 0x20);
    // resize fills with zeros, which makes one empty entry. STALE.TXT behind it is well formed and
    // must still not appear.
    dir.resize(dir.size() + 32);  // first byte 00h
    add_entry(dir, "STALE   TXT", 0x20);
    dir.resize(dir.size() + 20);  // a partial entry is never read
    bool ended = false;
    EXPECT_EQ(listed(dir, &ended), std::vector<std::string>{"FIRST.TXT"});
    EXPECT_TRUE(ended);
}

TEST(FatDirectory, MatchesNamesInAnyCase) {
    FatEntry entry;
    entry.name = "README.TXT";
    EXPECT_TRUE(names_entry("readme.txt", entry));
    EXPECT_TRUE(names_entry("ReadMe.Txt", entry));
    EXPECT_FALSE(names_entry("README", entry));
    EXPECT_FALSE(names_entry("README.TX", entry));
    // Letters of code page 437 by DOS's table of capitals, on either side.
    entry.name = "CAF\x82";  // stored in lower case by some tool
    EXPECT_TRUE(names_entry("caf\x90", entry));
    EXPECT_TRUE(names_entry("CAF\x82", entry));
    EXPECT_FALSE(names_entry("CAFE", entry));
}

}  // namespace
}  // namespace pc::dos::test
