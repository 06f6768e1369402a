// The disks of the browser's file system (browserdisk): an archive the page unpacked is laid out
// as the host lays out an archive of disks, and a picked folder is checked by its names alone.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "browserdisk/unpacked_archive.h"
#include "dos/disk.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace pc::dos {
namespace {

namespace fs = std::filesystem;

// The names in the root of `source`'s disk, or the error that opening it gave.
std::string root_of(const DiskSource& source) {
    auto opened = open_disk(source, true);
    if (auto* error = std::get_if<std::string>(&opened)) return *error;
    auto entries = std::get<std::unique_ptr<Disk>>(opened)->list({});
    if (!entries.ok()) return "error " + std::to_string(entries.error());
    std::string names;
    for (const DirEntry& e : *entries) names += (names.empty() ? "" : " ") + e.name;
    return names;
}

TEST(BrowserDisks, AnUnpackedArchiveGivesItsDisksInNameOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // below the archive's folder
        std::vector<std::string> disks;  // each as "member: root names"
    };
    const Case cases[] = {
        {"a folder a disk, numbers by value",
         {"DISK10/B.DAT", "DISK2/A.DAT", "DISK2/SUB/C.DAT"},
         {"DISK2: A.DAT SUB", "DISK10: B.DAT"}},
        {"one folder at the top is looked into",
         {"SET/DISK1/A.DAT", "SET/DISK2/B.DAT"},
         {"SET/DISK1: A.DAT", "SET/DISK2: B.DAT"}},
        {"files at the top: one disk of the whole tree",
         {"README.TXT", "GAME/A.DAT"},
         {": GAME README.TXT"}},
        {"names that are no DOS names get aliases", {"Long name.txt"}, {": LONGNA~1.TXT"}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const fs::path archive = dir / std::string(kUnpackedArchiveFolder) / "V.ZIP";
        for (const std::string& file : c.files) {
            fs::create_directories((archive / file).parent_path());
            test::write_file(archive / file, "data");
        }
        auto found = disks_at(archive);
        ASSERT_TRUE(std::holds_alternative<std::vector<DiskSource>>(found))
            << c.what << ": " << std::get<std::string>(found);
        std::vector<std::string> disks;
        for (const DiskSource& source : std::get<std::vector<DiskSource>>(found)) {
            disks.push_back(source.member.value_or("?") + ": " + root_of(source));
        }
        EXPECT_EQ(disks, c.disks) << c.what;
    }
}

TEST(BrowserDisks, AnEmptyArchiveAndAFolderWithANonDosNameAreRefusedByName) {
    test::TempDir dir;
    const fs::path empty = dir / std::string(kUnpackedArchiveFolder) / "EMPTY.ZIP";
    fs::create_directories(empty);
    auto found = disks_at(empty);
    ASSERT_TRUE(std::holds_alternative<std::string>(found));
    EXPECT_EQ(std::get<std::string>(found), "EMPTY.ZIP: the archive holds no files");

    // A folder is a disk only by DOS names (the page gives it them first).
    const fs::path folder = dir / "DISK1";
    fs::create_directories(folder / "SUB");
    test::write_file(folder / "SUB" / "not dos.txt", "x");
    found = disks_at(folder);
    ASSERT_TRUE(std::holds_alternative<std::string>(found));
    EXPECT_EQ(std::get<std::string>(found),
              "DISK1: SUB/not dos.txt cannot be read or is no DOS name");
}

}  // namespace
}  // namespace pc::dos
