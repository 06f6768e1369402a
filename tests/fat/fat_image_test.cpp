/*
 * Builds disk images with the system's FAT tools, opens them with FatImage and compares geometry,
 * listings, attributes and contents with what was put in. FatImage::open gives either an image or
 * an error string; open_image turns the error into a test failure, while the refusal test calls
 * FatImage::open itself and checks the text. Two suites run one body over tables of Format rows,
 * the rest use single images. Each test finishes writing its image before opening it.
 */
#include "dos/fat_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fat/fat_tools.h"

namespace pc::dos::test {
namespace {

// Bits of the attribute byte in a FAT directory entry. They combine, so a hidden system file that
// also has the archive bit reads 0x02 + 0x04 + 0x20 = 0x26.
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;

// A function that returns a value cannot use ASSERT, so the failure is recorded here and the test
// goes on. Callers must check has_value() before they use the image.
std::optional<FatImage> open_image(const std::filesystem::path& file) {
    auto opened = FatImage::open(file);
    if (auto* error = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << *error;
        return std::nullopt;
    }
    return std::get<FatImage>(std::move(opened));
}

std::vector<std::string> names(const std::vector<FatEntry>& entries) {
    std::vector<std::string> out;
    for (const FatEntry& e : entries) out.push_back(e.name);
    return out;
}

// A missing path, a failed read and an empty file all come back as an empty vector. Compare the
// result only with non-empty data, or a missing file would pass for a correct one.
std::vector<uint8_t> content_of(const FatImage& image, const std::vector<std::string>& path) {
    const auto entry = image.find(path);
    if (!entry) return {};
    return image.read_file(*entry).value_or(std::vector<uint8_t>{});
}

// --- every format ----------------------------------------------------------------------------

struct Format {
    // Becomes the suffix of the test name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    int kilobytes;
    // Goes into the mkfs.fat command unquoted, so that one string can carry several options.
    const char* mkfs_options;
    FatWidth width;
    uint8_t media;
};

class FatFormats : public FatTools, public ::testing::WithParamInterface<Format> {};

TEST_P(FatFormats, ReadsNestedFilesExactly) {
    const Format& f = GetParam();
    const auto img = make_image("disk.img", f.kilobytes, f.mkfs_options);
    const auto small = pattern(100, 1);
    const auto big = pattern(9000, 2);  // several clusters at every cluster size used here
    put(img, "/README.TXT", small);
    mkdir(img, "/SUB");
    mkdir(img, "/SUB/DEEP");
    put(img, "/SUB/DEEP/DATA.BIN", big);

    const auto image = open_image(img);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->geometry().width, f.width);
    EXPECT_EQ(image->geometry().media, f.media);
    // Holds whatever the sector size: 1440 KB is 1474560 bytes, which is 2880 sectors of 512, 1440
    // of 1024 or 360 of 4096.
    EXPECT_EQ(uint64_t{image->geometry().total_sectors} * image->geometry().bytes_per_sector,
              uint64_t(f.kilobytes) * 1024);

    const auto root = image->list({});
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(names(*root), (std::vector<std::string>{"README.TXT", "SUB"}));
    // The exact match also shows that the "." and ".." entries of a subdirectory are left out.
    EXPECT_EQ(names(image->list({"SUB"}).value_or(std::vector<FatEntry>{})),
              std::vector<std::string>{"DEEP"});
    EXPECT_EQ(content_of(*image, {"README.TXT"}), small);
    EXPECT_EQ(content_of(*image, {"SUB", "DEEP", "DATA.BIN"}), big);
    EXPECT_EQ(image->find({"SUB", "DEEP", "DATA.BIN"})->size, big.size());
}

// The FAT width follows from the number of clusters, with FAT16 starting at 4085. The 2112 KB row
// has 4224 sectors in one-sector clusters, so after the FATs and root directory are taken off it
// lies only a little above that border.
INSTANTIATE_TEST_SUITE_P(
    AllSizes, FatFormats,
    ::testing::Values(Format{"360K", 360, "", FatWidth::kFat12, 0xFD},
                      Format{"720K", 720, "", FatWidth::kFat12, 0xF9},
                      Format{"1200K", 1200, "", FatWidth::kFat12, 0xF9},
                      Format{"1440K", 1440, "", FatWidth::kFat12, 0xF0},
                      Format{"2880K", 2880, "", FatWidth::kFat12, 0xF0},
                      Format{"1440KSectors1024", 1440, "-S 1024", FatWidth::kFat12, 0xF0},
                      // mtools places the data area right only when the root directory fills
                      // whole sectors; hence 128 entries with 4096-byte sectors.
                      Format{"1440KSectors4096", 1440, "-S 4096 -s 1 -r 128", FatWidth::kFat12,
                             0xF0},
                      Format{"16M", 16384, "-F 16", FatWidth::kFat16, 0xF8},
                      // The largest image accepted; 65536 sectors need the 32-bit count.
                      Format{"32M", 32768, "-F 16", FatWidth::kFat16, 0xF8},
                      Format{"2M16", 2112, "-F 16 -s 1", FatWidth::kFat16, 0xF8}),
    [](const auto& p) { return std::string(p.param.name); });

// The first 5.25" formats have no parameter block; the media byte and the size identify them.
class FatOldFormats : public FatTools, public ::testing::WithParamInterface<Format> {};

TEST_P(FatOldFormats, OpenWithoutBootSector) {
    const Format& f = GetParam();
    const auto img = make_image("old.img", f.kilobytes, f.mkfs_options);
    const auto data = pattern(3000, 3);
    mkdir(img, "/DIR");
    put(img, "/DIR/FILE.DAT", data);
    auto bytes = read_host_file(img);
    // Wiped only after the tools have written, so they worked on a volume that still described
    // itself. The FAT behind the first sector stays, and its first byte repeats the media byte,
    // which is what remains to identify the format.
    std::fill(bytes.begin(), bytes.begin() + 512, uint8_t{0});
    write_host_file(img, bytes);

    const auto image = open_image(img);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->geometry().media, f.media);
    EXPECT_EQ(content_of(*image, {"DIR", "FILE.DAT"}), data);
}

// With no parameter block the reader has to assume the layout, so the options spell it out. 64
// root entries of 32 bytes take 4 sectors and 112 take 7; a wrong assumption would displace the
// data area and the contents would differ.
INSTANTIATE_TEST_SUITE_P(
    BeforeParameterBlocks, FatOldFormats,
    ::testing::Values(Format{"160K", 160, "-a -s 1 -r 64 -M 0xfe -g 1/8", FatWidth::kFat12, 0xFE},
                      Format{"180K", 180, "-a -s 1 -r 64 -M 0xfc -g 1/9", FatWidth::kFat12, 0xFC},
                      Format{"320K", 320, "-a -s 2 -r 112 -M 0xff -g 2/8", FatWidth::kFat12, 0xFF},
                      Format{"360K", 360, "", FatWidth::kFat12, 0xFD}),
    [](const auto& p) { return std::string(p.param.name); });

// --- directory entries -------------------------------------------------------------------------

class FatEntries : public FatTools {};

TEST_F(FatEntries, ListsShortNamesWithTheirAttributes) {
    const auto img = make_image("disk.img", 1440, "-n MYLABEL");
    put(img, "/HIDDEN.SYS", pattern(10, 0));
    attrib(img, "+h +s", "/HIDDEN.SYS");
    put(img, "/LOCKED.TXT", pattern(20, 0));
    attrib(img, "+r -a", "/LOCKED.TXT");
    put(img, "/GONE.TXT", pattern(30, 0));
    remove(img, "/GONE.TXT");
    put(img, "/Long File Name.txt", pattern(40, 0));
    put(img, "/EMPTY", {});
    mkdir(img, "/SUB");
    put(img, "/SUB/A.TXT", pattern(1, 0));
    attrib(img, "+h +s +r", "/SUB/A.TXT");

    const auto image = open_image(img);
    ASSERT_TRUE(image.has_value());
    const auto root = image->list({});
    ASSERT_TRUE(root.has_value());
    // No volume label, no deleted file, the long name only under its alias.
    ASSERT_EQ(names(*root), (std::vector<std::string>{"HIDDEN.SYS", "LOCKED.TXT", "LONGFI~1.TXT",
                                                      "EMPTY", "SUB"}));
    EXPECT_EQ((*root)[0].attrib, kHidden | kSystem | kArchive);
    // Compared whole: "-a" took away the archive bit, so read-only is the only bit left.
    EXPECT_EQ((*root)[1].attrib, kReadOnly);
    EXPECT_EQ((*root)[2].size, 40u);
    EXPECT_EQ((*root)[3].size, 0u);
    EXPECT_EQ((*root)[4].attrib & kDirectory, kDirectory);
    EXPECT_EQ((*root)[4].size, 0u);

    // A file of no bytes has no cluster chain to follow. It must still give an empty vector and
    // not nullopt, which stands for a failed read.
    const auto empty = image->read_file((*root)[3]);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    const auto inner = image->find({"sub", "a.txt"});  // any case
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->attrib, kReadOnly | kHidden | kSystem | kArchive);
    // What list() hides, find() must not reach either: deleted files, long names and the volume
    // label. The empty path names the root, which has no directory entry of its own.
    EXPECT_FALSE(image->find({"GONE.TXT"}).has_value());
    EXPECT_FALSE(image->find({"Long File Name.txt"}).has_value());
    EXPECT_FALSE(image->find({"MYLABEL"}).has_value());
    EXPECT_FALSE(image->find({}).has_value());
    EXPECT_FALSE(image->list({"HIDDEN.SYS"}).has_value());  // a file is no directory
    EXPECT_FALSE(image->list({"NOWHERE"}).has_value());
}

TEST_F(FatEntries, ReadsFromAnyOffset) {
    const auto img = make_image("disk.img", 1440);  // 512-byte clusters
    const auto data = pattern(2000, 9);
    put(img, "/DATA.BIN", data);
    mkdir(img, "/SUB");
    const auto image = open_image(img);
    ASSERT_TRUE(image.has_value());
    const FatEntry file = *image->find({"DATA.BIN"});

    struct Case {
        uint32_t offset;
        size_t length;
        long expected;
    };
    // Offset 511 with length 2 crosses the first cluster border at 512. Offset 1000 with length
    // 1536 would end at 2536 and is cut at the file's 2000 bytes, giving 1000. At or past the end
    // the count is 0, also for an offset that does not fit 16 bits.
    for (const Case& c :
         {Case{0, 2000, 2000}, Case{500, 30, 30}, Case{511, 2, 2}, Case{1000, 1536, 1000},
          Case{1999, 10, 1}, Case{2000, 10, 0}, Case{70000, 10, 0}, Case{0, 0, 0}}) {
        std::vector<uint8_t> out(c.length, 0xEE);
        ASSERT_EQ(image->read(file, c.offset, out), c.expected) << c.offset;
        for (long i = 0; i < c.expected; ++i) ASSERT_EQ(out[i], data[c.offset + i]) << c.offset;
        for (size_t i = static_cast<size_t>(c.expected); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xEE);  // nothing written past what was read
    }
    std::vector<uint8_t> out(16);
    // A directory is an error, -1, and so differs from the 0 of a read at the end of a file.
    EXPECT_EQ(image->read(*image->find({"SUB"}), 0, out), -1);
}

// --- errors at open ---------------------------------------------------------------------------

TEST_F(FatEntries, RefusesWhatIsNoImage) {
    struct Case {
        const char* name;
        std::filesystem::path file;
        const char* message;
    };
    std::filesystem::create_directory(path("adir"));
    write_host_file(path("tiny.img"), pattern(100, 0));
    // Long enough to hold a boot sector, so the check of its fields is reached. Bytes 11 and 12 of
    // the pattern are 77 and 84, read as 84 * 256 + 77 = 21581 bytes per sector, which is no valid
    // size.
    write_host_file(path("text.img"), pattern(4096, 0));
    // resize_file needs an existing file, so an empty one is made first.
    std::ofstream(path("huge.img")).close();
    std::filesystem::resize_file(path("huge.img"), FatImage::kMaxImageBytes + 1);  // sparse

    for (const Case& c :
         {Case{"missing", path("none.img"), "cannot read"},
          Case{"directory", path("adir"), "is a directory"},
          Case{"tiny", path("tiny.img"), "not a FAT12/FAT16 disk image: too small"},
          Case{"text", path("text.img"), "not a FAT12/FAT16 disk image: bytes per sector"},
          Case{"huge", path("huge.img"), "larger than 32 MiB"}}) {
        auto opened = FatImage::open(c.file);
        const auto* error = std::get_if<std::string>(&opened);
        ASSERT_NE(error, nullptr) << c.name;
        // rfind from position 0 can match only at the start, so this demands that the message
        // begins with the file's path.
        EXPECT_EQ(error->rfind(c.file.string() + ": ", 0), 0u) << *error;
        EXPECT_NE(error->find(c.message), std::string::npos) << *error;
        EXPECT_EQ(error->find('\n'), std::string::npos) << *error;
    }
}

}  // namespace
}  // namespace pc::dos::test
