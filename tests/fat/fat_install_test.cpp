// The installer run by the launcher over a disk set given as images and as directories: the same
// disks give the same installed tree byte for byte; a damaged file stops it as a failed read
// does; an image that is no FAT volume stops the launcher with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "dos/fat_image.h"
#include "fat/fat_tools.h"
#include "instt/installer.h"
#include "launcher/launcher.h"

namespace pc::dos::test {
namespace {

namespace fs = std::filesystem;

// Relative path ("DATA/LEVEL1.DAT"; directories end in "/") to contents.
using Tree = std::map<std::string, std::vector<uint8_t>>;

// Paths are relative to `root`, so trees from different target directories compare equal, and the
// map's order hides the order in which the host lists them.
Tree read_tree(const fs::path& root) {
    Tree tree;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_directory()) {
            // The slash keeps an empty directory apart from an empty file: "SAVE/" and
            // "DATA/EMPTY.DAT" both have no contents.
            tree[rel + "/"] = {};
        } else {
            tree[rel] = read_host_file(e.path());
        }
    }
    return tree;
}

std::vector<uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// Gives the directory entry named `from` (11 bytes, as stored) the name `to` wherever it lies in
// the image: how names that the FAT tools would not store as they are get onto a disk.
void rename_entry(const fs::path& image, const char (&from)[12], const char (&to)[12]) {
    auto bytes = read_host_file(image);
    bool renamed = false;
    for (size_t at = 0; at + 32 <= bytes.size(); at += 32) {
        if (std::memcmp(bytes.data() + at, from, 11) != 0) continue;
        std::memcpy(bytes.data() + at, to, 11);
        renamed = true;
    }
    ASSERT_TRUE(renamed) << from;
    write_host_file(image, bytes);
}

// Holds the two disks as Trees, from which as_directory and as_image make the same content in
// either form. install() writes the key script and mounts the drives, then launch() runs the
// launcher within the test process and keeps its output for the checks.
class InstallFromImages : public FatTools {
  protected:
    void SetUp() override {
        FatTools::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        // Covers the shapes a copy can get wrong: an empty file, an empty directory, nested
        // directories, a read-only file and a length one byte over 4096. VERSION.TXT is on both
        // disks with different text, so the result shows which one was copied last.
        disk1_ = {
            {"DISK.DSK", bytes_of("Fat Test Game\r\n1\r\n2\r\n")},
            {"README.TXT", bytes_of("Run GAME.EXE.\r\n")},
            {"VERSION.TXT", bytes_of("disk 1\r\n")},
            {"GAME.EXE", pattern(9000, 3)},  // two whole copy blocks and a rest
            {"LOCKED.TXT", bytes_of("read only on the disk\r\n")},
            {"DATA/", {}},
            {"DATA/LEVEL1.DAT", pattern(4097, 4)},
            {"DATA/EMPTY.DAT", {}},
            {"DATA/MAPS/", {}},
            {"DATA/MAPS/MAP1.MAP", bytes_of("map one\r\n")},
            {"SAVE/", {}},
        };
        disk2_ = {
            {"DISK.DSK", bytes_of("Fat Test Game\r\n2\r\n")},
            {"VERSION.TXT", bytes_of("disk 2, replaces disk 1's\r\n")},
            {"DATA/", {}},
            {"DATA/LEVEL2.DAT", pattern(20000, 5)},
            {"MUSIC/", {}},
            {"MUSIC/TITLE.MUS", bytes_of("music\r\n")},
        };
    }

    // The disk as a host directory (LOCKED.TXT not writable) and as an image of the given size.
    fs::path as_directory(const Tree& disk, const std::string& name) const {
        const fs::path root = path(name);
        fs::create_directories(root);
        for (const auto& [rel, content] : disk) {
            if (rel.ends_with('/')) {
                fs::create_directories(root / rel);
            } else {
                write_host_file(root / rel, content);
            }
        }
        // Done after the loop, because a file without write permission could not be filled any
        // more.
        if (disk.contains("LOCKED.TXT")) {
            fs::permissions(
                root / "LOCKED.TXT",
                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
        }
        return root;
    }
    fs::path as_image(const Tree& disk, const std::string& name, int kilobytes,
                      std::string_view options = "") const {
        const fs::path image = make_image(name, kilobytes, options);
        for (const auto& [rel, content] : disk) {  // a directory sorts before what is in it
            if (rel.ends_with('/')) {
                // The Tree's closing slash is cut off for mmd: "DATA/MAPS/" becomes "/DATA/MAPS".
                mkdir(image, "/" + rel.substr(0, rel.size() - 1));
            } else {
                put(image, "/" + rel, content);
            }
        }
        if (disk.contains("LOCKED.TXT")) attrib(image, "+r", "/LOCKED.TXT");
        return image;
    }

    // Runs the installer with drive A on `disks` and C on a new directory `target`, accepting
    // every default and inserting the second disk when asked. The exit code.
    int install(const std::vector<fs::path>& disks, const std::string& target) {
        fs::create_directories(path(target));
        const fs::path script = path("keys.txt");
        // The swap comes before the last Enter, so the second disk is already in the drive when
        // the installer goes on.
        write_host_file(script, bytes_of("press Enter\npress Enter\npress Enter\ntype \"y\"\n"
                                         "swap A\npress Enter\n"));
        std::string a = "A=";
        // "A=" alone is 2 characters, so the first disk gets no comma and later ones do:
        // "A=dir1,dir2". The order is the order in which the disks are inserted.
        for (const fs::path& disk : disks) a += (a.size() > 2 ? "," : "") + disk.string();
        return launch(
            {"--keys", script.string(), "--mount", a, "--mount", "C=" + path(target).string()});
    }

    int launch(std::vector<std::string> args) {
        // The program name takes the place of argv[0]. It must go in before the pointers are
        // collected, since inserting moves the strings; `args` then owns the text until the
        // launcher returns.
        args.insert(args.begin(), "install");
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = pc::host::launch(
            static_cast<int>(argv.size()), argv.data(),
            {"install", "the installer", instt::main, pc::host::Display::terminal});
        stdout_ = ::testing::internal::GetCapturedStdout();
        stderr_ = ::testing::internal::GetCapturedStderr();
        return code;
    }

    Tree disk1_, disk2_;
    // Output of the latest launch only. The next one replaces it, so check it before calling
    // install() again.
    std::string stdout_, stderr_;
};

TEST_F(InstallFromImages, GivesTheSameTreeAsTheSameDisksAsDirectories) {
    ASSERT_EQ(install({as_directory(disk1_, "dir1"), as_directory(disk2_, "dir2")}, "hd_dirs"), 0)
        << stdout_ << stderr_;
    EXPECT_NE(stdout_.find("Install OK !!"), std::string::npos) << stdout_;
    // A FAT12 floppy and a small FAT16 volume.
    ASSERT_EQ(install({as_image(disk1_, "disk1.img", 1440),
                       as_image(disk2_, "disk2.img", 16384, "-F 16")},
                      "hd_images"),
              0)
        << stdout_ << stderr_;
    EXPECT_NE(stdout_.find("Install OK !!"), std::string::npos) << stdout_;

    // Disk 2 is merged after disk 1, so VERSION.TXT ends up with the second disk's text, as it
    // should after an install in that order.
    Tree expected;  // both disks merged, the second replacing what it shares
    for (const Tree* disk : {&disk1_, &disk2_}) {
        for (const auto& [rel, content] : *disk) expected["VELK/" + rel] = content;
    }
    // The target directory itself is on neither disk and has to be added by hand.
    expected["VELK/"] = {};
    // Equality of whole trees also fails on a file too many, so nothing else may be left on drive
    // C.
    EXPECT_EQ(read_tree(path("hd_dirs")), expected);
    EXPECT_EQ(read_tree(path("hd_images")), read_tree(path("hd_dirs")));
}

// Names in code page 437 on an image are copied as they are stored: CAFÉ.TXT (90h) and SPÄL (8Eh)
// arrive on the host as CAFÉ.TXT and SPÄL in UTF-8.
TEST_F(InstallFromImages, CodePage437NamesOnAnImageInstallExactly) {
    disk1_["CAFE.TXT"] = bytes_of("caf\x82\r\n");
    disk1_["SPAL/"] = {};
    disk1_["SPAL/E5.DAT"] = bytes_of("sigma");
    const fs::path image = as_image(disk1_, "disk1.img", 1440);
    rename_entry(image, "CAFE    TXT", "CAF\x90    TXT");
    rename_entry(image, "SPAL       ", "SP\x8EL       ");
    rename_entry(image, "E5      DAT",
                 "\x05"
                 "5      DAT");  // E5h σ, stored as 05h
    ASSERT_EQ(install({image, as_image(disk2_, "disk2.img", 1440)}, "hd"), 0) << stdout_ << stderr_;
    EXPECT_EQ(read_host_file(path("hd/VELK/CAF\xc3\x89.TXT")), bytes_of("caf\x82\r\n"));
    EXPECT_EQ(read_host_file(path("hd/VELK/SP\xc3\x84L/\xcf\x83"
                                  "5.DAT")),
              bytes_of("sigma"));
    EXPECT_FALSE(fs::exists(path("hd/VELK/CAFE.TXT")));
}

// An entry with a damaged name is listed as stored, as other readers list it, so the copy meets
// it: the installer cannot open that name and says so, where it would have left the file out.
TEST_F(InstallFromImages, ADamagedNameOnAnImageStopsTheCopyLoudly) {
    const fs::path image = as_image(disk1_, "disk1.img", 1440);
    rename_entry(image, "VERSION TXT", "VER?ION TXT");
    EXPECT_EQ(install({image, as_image(disk2_, "disk2.img", 1440)}, "hd"), 1);
    EXPECT_NE(stdout_.find("File open error !"), std::string::npos) << stdout_;
    EXPECT_NE(stdout_.find("Install error !!"), std::string::npos) << stdout_;
    EXPECT_EQ(stdout_.find("Install OK !!"), std::string::npos) << stdout_;
}

TEST_F(InstallFromImages, DamagedFileOnAnImageStopsWithAReadError) {
    const fs::path image = as_image(disk1_, "disk1.img", 1440);
    const auto probe = FatImage::open(image);
    ASSERT_TRUE(std::holds_alternative<FatImage>(probe));
    const FatImage& sound = std::get<FatImage>(probe);
    const auto game = sound.find({"GAME.EXE"});
    ASSERT_TRUE(game.has_value());
    auto bytes = read_host_file(image);
    set_fat_entry(bytes, sound.geometry(), game->first_cluster + 2u, game->first_cluster);
    write_host_file(image, bytes);

    EXPECT_EQ(install({image, as_image(disk2_, "disk2.img", 1440)}, "hd"), 1);
    EXPECT_NE(stdout_.find("Read data error !"), std::string::npos) << stdout_;
    EXPECT_NE(stdout_.find("Install error !!"), std::string::npos) << stdout_;
    // Beside the installer's own line, after the run: which file, on which disk, and why.
    EXPECT_NE(stderr_.find("install: A:\\GAME.EXE could not be read (disk 1 of 2 in A:, " +
                           image.string() +
                           "): its clusters on the image are damaged or fewer than its size "
                           "needs\n"),
              std::string::npos)
        << stderr_;
}

TEST_F(InstallFromImages, AnEntryClaiming2GiBStopsWithAReadError) {
    const fs::path image = as_image(disk1_, "disk1.img", 1440);
    const auto probe = FatImage::open(image);
    ASSERT_TRUE(std::holds_alternative<FatImage>(probe));
    const FatGeometry& g = std::get<FatImage>(probe).geometry();
    auto bytes = read_host_file(image);
    bool patched = false;
    // Directory entries are 32 bytes each. The name fills the first 11, as 8 and 3 characters
    // padded with spaces and without a dot, and the size is at offset 28.
    for (uint64_t at = g.root_offset; at < g.root_offset + g.root_bytes; at += 32) {
        const auto entry = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        if (std::equal(entry, entry + 11, "README  TXT")) {
            // The smallest size that turns negative in a signed 32-bit number, and far more than
            // the 1474560 bytes of the whole image.
            const uint8_t size[] = {0x00, 0x00, 0x00, 0x80};  // 0x80000000, little-endian
            std::copy(std::begin(size), std::end(size), entry + 28);
            patched = true;
        }
    }
    // Without a patched entry the install would run on an intact disk, and the checks below would
    // fail for a misleading reason.
    ASSERT_TRUE(patched);
    write_host_file(image, bytes);

    EXPECT_EQ(install({image, as_image(disk2_, "disk2.img", 1440)}, "hd"), 1);
    EXPECT_NE(stdout_.find("Read data error !"), std::string::npos) << stdout_;
    EXPECT_NE(stdout_.find("Install error !!"), std::string::npos) << stdout_;
    EXPECT_EQ(stdout_.find("Install OK !!"), std::string::npos) << stdout_;
}

TEST_F(InstallFromImages, ImageThatIsNoVolumeStopsTheLauncherWithOneLine) {
    const fs::path image = as_image(disk1_, "disk1.img", 1440);
    auto bytes = read_host_file(image);
    // The field is two bytes at offset 11, little-endian, so both are cleared.
    bytes[11] = 0;  // bytes per sector 0
    bytes[12] = 0;
    write_host_file(image, bytes);

    // The bad image is the second disk, yet the run ends with a usage error: images are checked
    // when they are mounted, not when they are swapped in.
    EXPECT_EQ(install({as_directory(disk1_, "dir1"), image}, "hd"), pc::host::kExitBadUsage);
    EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << stderr_;
    EXPECT_NE(stderr_.find(image.string() + ": not a FAT12/FAT16 disk image: bytes per sector 0"),
              std::string::npos)
        << stderr_;
    // Nothing on drive C shows that the launcher stopped before the installer could write.
    EXPECT_TRUE(fs::is_empty(path("hd")));
}

}  // namespace
}  // namespace pc::dos::test
