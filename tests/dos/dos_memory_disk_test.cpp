// The memory disk as drive C, through the DOS services: what is written reads back, the store
// keeps a copy of each directory and each closed file, and a store or capacity that refuses
// reaches the program as a failed write. A host folder copied into one, read only, as a floppy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/memory_disk.h"
#include "support/temp_dir.h"

namespace pc::dos::test {
namespace {

// A store that remembers what it was given and refuses whatever it is told to.
class RecordingStore final : public MemoryDisk::Store {
  public:
    bool keep_directory(const std::string& path) override {
        if (refuse_directories) return false;
        directories.push_back(path);
        return true;
    }
    bool keep_file(const std::string& path, std::span<const std::byte> contents) override {
        ++file_calls;
        if (refuse_files) return false;
        files[path] = std::string(reinterpret_cast<const char*>(contents.data()), contents.size());
        return true;
    }

    bool refuse_directories = false;
    bool refuse_files = false;
    int file_calls = 0;
    std::vector<std::string> directories;
    std::map<std::string, std::string> files;
};

class MemoryDrive : public ::testing::Test {
  protected:
    void mount(size_t capacity = MemoryDisk::kNoLimit) {
        auto disk = std::make_unique<MemoryDisk>(capacity, &store);
        disk_ = disk.get();
        ASSERT_FALSE(dos.mount_disk('C', std::move(disk)).has_value());
    }
    void SetUp() override { mount(); }

    // The bytes written, or -1 when the file could not be made; -2 when closing failed.
    long write_file(const std::string& path, const std::string& text) {
        const int h = dos.create(path);
        if (h < 0) return -1;
        const long n = dos.write(h, text.data(), text.size());
        if (dos.close(h) != 0) return -2;
        return n;
    }
    std::string read_file(const std::string& path) {
        const int h = dos.open(path, 0);
        if (h < 0) return "<error " + std::to_string(-h) + ">";
        std::string text(100, '\0');
        const long n = dos.read(h, text.data(), text.size());
        dos.close(h);
        text.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return text;
    }
    std::vector<std::string> listing(const std::string& pattern) {
        std::vector<std::string> names;
        FindRecord record{};
        for (int r = dos.findfirst(pattern, &record, kDirectory); r == 0;
             r = dos.findnext(&record)) {
            names.push_back(std::string(record.name) + ":" + std::to_string(record.size));
        }
        return names;
    }

    RecordingStore store;
    Dos dos;
    MemoryDisk* disk_ = nullptr;
};

TEST_F(MemoryDrive, WhatIsWrittenReadsBackAndLists) {
    ASSERT_EQ(dos.mkdir("C:\\GAME"), 0);
    ASSERT_EQ(dos.mkdir("C:\\GAME\\DATA"), 0);
    EXPECT_EQ(write_file("C:\\GAME\\B.TXT", "second"), 6);
    EXPECT_EQ(write_file("C:\\GAME\\A.TXT", "first"), 5);
    EXPECT_EQ(write_file("c:/game/data/empty", ""), 0);

    EXPECT_EQ(read_file("C:\\GAME\\A.TXT"), "first");
    EXPECT_EQ(read_file("C:\\GAME\\B.TXT"), "second");
    EXPECT_EQ(listing("C:\\GAME\\*.*"),
              (std::vector<std::string>{".:0", "..:0", "A.TXT:5", "B.TXT:6", "DATA:0"}));

    // Truncating an existing file gives back its room and starts it afresh.
    EXPECT_EQ(disk_->used(), 11u);
    EXPECT_EQ(write_file("C:\\GAME\\B.TXT", "2"), 1);
    EXPECT_EQ(read_file("C:\\GAME\\B.TXT"), "2");
    EXPECT_EQ(disk_->used(), 6u);
}

TEST_F(MemoryDrive, ErrorsAreThoseOfADosDrive) {
    ASSERT_EQ(dos.mkdir("C:\\DIR"), 0);
    ASSERT_EQ(write_file("C:\\FILE.TXT", "x"), 1);
    // The DOS error of each call: mkdir reports through last_error, the handle calls by a
    // negative result.
    auto mkdir_error = [&](const char* path) {
        return dos.mkdir(path) == 0 ? 0 : dos.last_error();
    };
    auto handle_error = [](int result) { return result < 0 ? -result : 0; };
    struct Case {
        const char* what;
        std::function<int()> call;
        int error;
    };
    const Case cases[] = {
        {"mkdir of an existing directory", [&] { return mkdir_error("C:\\DIR"); }, kAccessDenied},
        {"mkdir over a file", [&] { return mkdir_error("C:\\FILE.TXT"); }, kAccessDenied},
        {"mkdir below a missing one", [&] { return mkdir_error("C:\\NONE\\SUB"); }, kPathNotFound},
        {"open a missing file", [&] { return handle_error(dos.open("C:\\NONE.TXT", 0)); },
         kFileNotFound},
        {"open in a missing directory",
         [&] { return handle_error(dos.open("C:\\NONE\\A.TXT", 0)); }, kPathNotFound},
        {"open a directory", [&] { return handle_error(dos.open("C:\\DIR", 0)); }, kAccessDenied},
        {"create over a directory", [&] { return handle_error(dos.create("C:\\DIR")); },
         kAccessDenied},
        {"a file is no directory", [&] { return handle_error(dos.create("C:\\FILE.TXT\\A.TXT")); },
         kPathNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.error) << c.what;
}

TEST_F(MemoryDrive, TheStoreKeepsDirectoriesAndClosedFiles) {
    ASSERT_EQ(dos.mkdir("C:\\GAME"), 0);
    ASSERT_EQ(dos.mkdir("C:\\GAME\\EMPTY"), 0);
    ASSERT_EQ(write_file("C:\\GAME\\A.TXT", "first"), 5);
    ASSERT_EQ(write_file("C:\\NEW.TXT", ""), 0);  // made and closed unwritten: kept, empty
    EXPECT_EQ(store.directories, (std::vector<std::string>{"GAME", "GAME/EMPTY"}));
    EXPECT_EQ(store.files,
              (std::map<std::string, std::string>{{"GAME/A.TXT", "first"}, {"NEW.TXT", ""}}));

    // Reading a file changes nothing to keep.
    const int calls = store.file_calls;
    EXPECT_EQ(read_file("C:\\GAME\\A.TXT"), "first");
    EXPECT_EQ(store.file_calls, calls);
}

TEST_F(MemoryDrive, ARefusingStoreFailsTheWrite) {
    store.refuse_directories = true;
    EXPECT_EQ(dos.mkdir("C:\\GAME"), -kAccessDenied);
    EXPECT_EQ(dos.last_error(), kAccessDenied);
    EXPECT_EQ(dos.open("C:\\GAME\\A.TXT", 0), -kPathNotFound);  // not made either

    store.refuse_files = true;
    EXPECT_EQ(write_file("C:\\A.TXT", "data"), -2);  // the close reports the loss
}

TEST_F(MemoryDrive, ACapacityCutsWritesShortAsAFullDisk) {
    mount(10);
    EXPECT_EQ(write_file("C:\\A.TXT", "123456"), 6);
    EXPECT_EQ(write_file("C:\\B.TXT", "abcdefgh"), 4);
    EXPECT_EQ(read_file("C:\\B.TXT"), "abcd");
    EXPECT_EQ(write_file("C:\\C.TXT", "x"), 0);
    // Overwriting within a file needs no more room; truncating one gives it back.
    EXPECT_EQ(write_file("C:\\A.TXT", "1"), 1);
    EXPECT_EQ(write_file("C:\\C.TXT", "xyz"), 3);
    EXPECT_EQ(disk_->used(), 8u);
}

TEST(MemoryDiskFill, AddsWhatAStoreKeptAndRefusesBadPaths) {
    RecordingStore store;
    MemoryDisk disk(MemoryDisk::kNoLimit, &store);
    EXPECT_TRUE(disk.add_directory("GAME/EMPTY"));
    EXPECT_TRUE(disk.add_file("GAME/DATA/A.DAT", {std::byte{1}, std::byte{2}}));
    EXPECT_TRUE(disk.add_file("TOP.TXT", {}));
    EXPECT_FALSE(disk.add_file("GAME/DATA/A.DAT/B.DAT", {}));  // through a file
    EXPECT_FALSE(disk.add_directory("GAME/DATA/A.DAT"));       // a file already
    EXPECT_FALSE(disk.add_file("GAME/longname.data", {}));     // not a short name
    EXPECT_FALSE(disk.add_file("", {}));
    EXPECT_TRUE(store.directories.empty());  // filling tells the store nothing
    EXPECT_EQ(store.file_calls, 0);

    const std::vector<std::string> game{"GAME"};
    auto entries = disk.list(game);
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, "DATA");
    EXPECT_TRUE((*entries)[0].is_directory());
    EXPECT_EQ((*entries)[1].name, "EMPTY");
    const std::vector<std::string> data{"GAME", "DATA"};
    entries = disk.list(data);
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].size, 2u);
    EXPECT_EQ(disk.used(), 2u);
}

// A file refused for want of room leaves no entry behind, which a listing would find empty.
TEST(MemoryDiskFill, AFileBeyondTheRoomLeavesNoEntry) {
    MemoryDisk disk(4);
    EXPECT_FALSE(disk.add_file("BIG.DAT", std::vector<std::byte>(8)));
    EXPECT_TRUE(disk.add_file("SMALL.DAT", std::vector<std::byte>(4)));
    EXPECT_FALSE(disk.add_file("SMALL.DAT", std::vector<std::byte>(5)));  // kept as it was
    const auto entries = disk.list({});
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, "SMALL.DAT");
    EXPECT_EQ((*entries)[0].size, 4u);
    EXPECT_EQ(disk.used(), 4u);
}

// Paths in a store are UTF-8, as on a host; the names on the disk are in code page 437.
TEST(MemoryDiskFill, StorePathsAreUtf8AndNamesCodePage437) {
    RecordingStore store;
    MemoryDisk disk(MemoryDisk::kNoLimit, &store);
    EXPECT_TRUE(disk.add_file("SP\xc3\x84L/caf\xc3\xa9.txt", {std::byte{1}}));  // SPÄL/café.txt
    EXPECT_FALSE(disk.add_file("\xe2\x82\xac.TXT", {}));  // € is not in the code page
    const std::vector<std::string> spal{"SP\x8EL"};
    const auto entries = disk.list(spal);
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, "CAF\x90.TXT");
    EXPECT_EQ(disk.make_directory({}, "\x8E"), kOk);  // Ä
    EXPECT_EQ(store.directories, std::vector<std::string>{"\xc3\x84"});
}

// A folder picked for a floppy: its tree copied, empty folders too, names in upper case as a
// listing needs them; read only, every write refused as on a write-protected disk.
TEST(MemoryDiskFromFolder, CopiesTheTreeAndRefusesWrites) {
    const pc::test::TempDir folder("memory_disk");
    ASSERT_TRUE(folder.made());
    std::filesystem::create_directories(folder / "game/empty");
    std::ofstream(folder / "game/setup.exe", std::ios::binary) << "MZ";
    std::ofstream(folder / "README.TXT", std::ios::binary) << "hello";

    Dos dos;
    auto disk = std::make_unique<MemoryDisk>(MemoryDisk::kNoLimit, nullptr, true);
    ASSERT_EQ(disk->add_tree(folder.path()), std::nullopt);
    ASSERT_FALSE(dos.mount_disk('A', std::move(disk)).has_value());
    FindRecord found{};
    EXPECT_EQ(dos.findfirst("A:\\GAME\\*.*", &found, kDirectory), 0);
    std::vector<std::string> names;
    do names.push_back(found.name);
    while (dos.findnext(&found) == 0);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "EMPTY", "SETUP.EXE"}));
    const int h = dos.open("A:\\README.TXT", 0);
    ASSERT_GE(h, 0);
    char text[8] = {};
    EXPECT_EQ(dos.read(h, text, sizeof text), 5);
    EXPECT_EQ(std::string(text), "hello");
    dos.close(h);

    EXPECT_EQ(dos.create("A:\\NEW.TXT"), -kAccessDenied);
    EXPECT_EQ(dos.open("A:\\README.TXT", 1), -kAccessDenied);
    EXPECT_EQ(dos.open("A:\\NONE.TXT", 1), -kFileNotFound);
    EXPECT_NE(dos.mkdir("A:\\DIR"), 0);
    EXPECT_EQ(dos.last_error(), kAccessDenied);
}

TEST(MemoryDiskFromFolder, NamesThePathThatIsNoShortName) {
    const pc::test::TempDir folder("memory_disk");
    ASSERT_TRUE(folder.made());
    std::filesystem::create_directories(folder / "game");
    std::ofstream(folder / "game/long name.txt") << "x";
    MemoryDisk disk;
    EXPECT_EQ(disk.add_tree(folder.path()), "game/long name.txt");
    EXPECT_EQ(disk.add_tree(folder / "none"), "none");
}

}  // namespace
}  // namespace pc::dos::test
