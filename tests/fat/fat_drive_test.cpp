// Disk images in a drive, through the DOS services: what the image holds is listed, searched and
// read as on a directory disk, every write is refused with 5, images and directories swap in
// one set, a damaged image is refused at mount and a damaged file fails its reads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "dos/dos.h"
#include "dos/fat_image.h"
#include "fat/fat_tools.h"
#include "runtime/streams.h"

namespace pc::dos::test {
namespace {

using runtime::Stream;

// Takes the text without a terminating zero, so "image one" gives 9 bytes, the size the searches
// expect.
std::vector<uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// Builds a new image for each test but does not mount it, so a test can first change the image
// file or put it into a set.
class ImageDrive : public FatTools {
  protected:
    void SetUp() override {
        FatTools::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the tools are used.
        if (IsSkipped() || HasFatalFailure()) return;
        image_ = make_image("disk1.img", 1440);
        put(image_, "/DISK.DSK", bytes_of("image one"));
        put(image_, "/README.TXT", readme_);
        put(image_, "/HIDDEN.DAT", bytes_of("hidden"));
        // Attributes are set after the file is written, as the tool needs an existing file to
        // change.
        attrib(image_, "+h", "/HIDDEN.DAT");
        put(image_, "/SYSTEM.DAT", bytes_of("system"));
        attrib(image_, "+s", "/SYSTEM.DAT");
        put(image_, "/LOCKED.TXT", bytes_of("read only"));
        attrib(image_, "+r", "/LOCKED.TXT");
        mkdir(image_, "/SUB");
        mkdir(image_, "/SUB/DEEP");
        put(image_, "/SUB/EMPTY.DAT", {});
        put(image_, "/SUB/DEEP/DATA.BIN", big_);  // 18 clusters of 512 bytes
    }

    // Drive numbers count from 0, so setdisk(0) makes A current. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void mount_image() {
        const auto error = dos_.mount('A', {image_});
        ASSERT_FALSE(error.has_value()) << error->message;
        dos_.setdisk(0);
    }

    // The whole content through a C stream, read in one fread asking for more than there is.
    std::vector<uint8_t> fread_all(std::string_view path) {
        Stream* s = streams_.fopen(path, "rb");
        // A failed open gives an empty vector, just as an empty file does. Tests that must tell
        // the two apart open the stream themselves.
        if (s == nullptr) return {};
        // Larger than any file in these tests, the longest being 9000 bytes, so one fread reaches
        // the end. The vector is then cut to the count that was really read.
        std::vector<uint8_t> content(64 * 1024);
        content.resize(streams_.fread(content.data(), 1, content.size(), s));
        streams_.fclose(s);
        return content;
    }

    std::filesystem::path image_;
    const std::vector<uint8_t> readme_ = pattern(100, 1);
    const std::vector<uint8_t> big_ = pattern(9000, 2);
    Dos dos_;
    // Declared after dos_ because it is built on it: members are constructed in this order and
    // destroyed in reverse, so the streams go first.
    runtime::Streams streams_{dos_};
};

// --- searching -------------------------------------------------------------------------------

struct Found {
    // Compared field by field, so a wrong attribute or size fails a search as surely as a wrong
    // name.
    std::string name;
    uint8_t attrib;
    uint32_t size;
    friend bool operator==(const Found&, const Found&) = default;
};

// The attribute is widened to int, since a uint8_t would be printed as a character.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.name << " attrib " << int{f.attrib} << " size " << f.size;
}

struct SearchCase {
    const char* name;
    const char* pattern;
    int attrib;
    std::vector<Found> expected;
};

std::ostream& operator<<(std::ostream& os, const SearchCase& c) {
    return os << c.name;
}

class ImageSearch : public ImageDrive, public ::testing::WithParamInterface<SearchCase> {};

// Collects results in the order the calls give them. When findfirst fails the list stays empty,
// which is what NothingMatches expects.
TEST_P(ImageSearch, ListsTheEntriesTheAttributesAllow) {
    mount_image();
    std::vector<Found> found;
    FindRecord record;
    if (dos_.findfirst(GetParam().pattern, &record, GetParam().attrib) == 0) {
        do {
            // Copied out at once, because findnext overwrites the same record.
            found.push_back({record.name, record.attrib, record.size});
        } while (dos_.findnext(&record) == 0);
        // A search that found something must end by running out of entries, not by some other
        // error.
        EXPECT_EQ(dos_.last_error(), kNoMoreFiles);
    }
    EXPECT_EQ(found, GetParam().expected);
}

constexpr uint8_t kFile = kArchive;  // mcopy marks the files it writes for backup

// Expected lists are in name order, not the order of writing: LOCKED.TXT is written after
// README.TXT but comes before it. Hidden, system and directory entries need their bit in the mask,
// and plain files stay in the list when bits are added. A read-only file is found even with mask
// 0.
INSTANTIATE_TEST_SUITE_P(
    Patterns, ImageSearch,
    ::testing::Values(SearchCase{"FilesOnly",
                                 "A:\\*.*",
                                 0,
                                 {{"DISK.DSK", kFile, 9},
                                  {"LOCKED.TXT", kFile | kReadOnly, 9},
                                  {"README.TXT", kFile, 100}}},
                      SearchCase{"WithDirectories",
                                 "A:\\*.*",
                                 kDirectory,
                                 {{"DISK.DSK", kFile, 9},
                                  {"LOCKED.TXT", kFile | kReadOnly, 9},
                                  {"README.TXT", kFile, 100},
                                  {"SUB", kDirectory, 0}}},
                      SearchCase{"HiddenAndSystemWhenAsked",
                                 "A:\\*.*",
                                 kHidden | kSystem | kDirectory,
                                 {{"DISK.DSK", kFile, 9},
                                  {"HIDDEN.DAT", kFile | kHidden, 6},
                                  {"LOCKED.TXT", kFile | kReadOnly, 9},
                                  {"README.TXT", kFile, 100},
                                  {"SUB", kDirectory, 0},
                                  {"SYSTEM.DAT", kFile | kSystem, 6}}},
                      SearchCase{"SubdirectoryDotsFirst",
                                 "A:\\SUB\\*.*",
                                 kDirectory,
                                 {{".", kDirectory, 0},
                                  {"..", kDirectory, 0},
                                  {"DEEP", kDirectory, 0},
                                  {"EMPTY.DAT", kFile, 0}}},
                      SearchCase{
                          "WildcardsAndCase", "a:/sub/deep/*.b?n", 0, {{"DATA.BIN", kFile, 9000}}},
                      SearchCase{"NothingMatches", "A:\\*.XYZ", kDirectory, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// A failing call returns the negative code and leaves the positive one in last_error. A pattern
// without a match is a missing file; a directory that is missing, or is really a file, is a
// missing path.
TEST_F(ImageDrive, SearchErrorsAreDosErrors) {
    mount_image();
    FindRecord record;
    EXPECT_EQ(dos_.findfirst("A:\\*.XYZ", &record, kDirectory), -kFileNotFound);
    EXPECT_EQ(dos_.last_error(), kFileNotFound);
    EXPECT_EQ(dos_.findfirst("A:\\NOPE\\*.*", &record, kDirectory), -kPathNotFound);
    EXPECT_EQ(dos_.last_error(), kPathNotFound);
    EXPECT_EQ(dos_.findfirst("A:\\README.TXT\\*.*", &record, kDirectory), -kPathNotFound);
    EXPECT_EQ(dos_.last_error(), kPathNotFound);
}

// --- reading ---------------------------------------------------------------------------------

TEST_F(ImageDrive, StreamsReadExactContent) {
    mount_image();
    EXPECT_EQ(fread_all("A:\\SUB\\DEEP\\DATA.BIN"), big_);
    EXPECT_EQ(fread_all("A:\\LOCKED.TXT"), bytes_of("read only"));  // read-only files read
    EXPECT_EQ(fread_all("A:\\HIDDEN.DAT"), bytes_of("hidden"));
    EXPECT_TRUE(fread_all("A:\\SUB\\EMPTY.DAT").empty());

    Stream* s = streams_.fopen("A:\\README.TXT", "rb");
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> by_byte;
    // c is an int, so a data byte FFh arrives as 255 and does not look like the -1 that ends the
    // loop.
    for (int c = streams_.fgetc(s); c != -1; c = streams_.fgetc(s))
        by_byte.push_back(static_cast<uint8_t>(c));
    EXPECT_EQ(by_byte, readme_);
    EXPECT_EQ(streams_.fclose(s), 0);

    // Whole items only: 9000 bytes are two items of 4096 and a rest.
    s = streams_.fopen("A:\\SUB\\DEEP\\DATA.BIN", "rb");
    ASSERT_NE(s, nullptr);
    std::vector<uint8_t> block(4096);
    EXPECT_EQ(streams_.fread(block.data(), 4096, 1, s), 1u);
    EXPECT_EQ(streams_.fread(block.data(), 4096, 1, s), 1u);
    // The second read has replaced the first in block, so it is compared with bytes 4096 to 8191.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), big_.begin() + 4096));
    // 9000 - 8192 leaves 808 bytes, less than one item, so the count is 0 although data remained.
    EXPECT_EQ(streams_.fread(block.data(), 4096, 1, s), 0u);
    EXPECT_EQ(streams_.fclose(s), 0);
}

TEST_F(ImageDrive, CurrentDirectoryAndDriveApply) {
    mount_image();
    // A plain host directory as C gives a second drive, so a change of directory on A can be told
    // from a change of drive.
    ASSERT_FALSE(dos_.mount('C', {path("")}).has_value());
    dos_.setdisk(2);
    ASSERT_EQ(dos_.chdir("A:\\sub"), 0);
    // The name comes back in upper case although it was given in lower case. A keeps its own
    // current directory while C is the current drive.
    EXPECT_EQ(dos_.getcwd('A'), "\\SUB");
    EXPECT_EQ(streams_.fopen("DEEP\\DATA.BIN", "rb"), nullptr);  // C is still current
    dos_.setdisk(0);
    EXPECT_EQ(dos_.getdisk(), 0);
    // Resolved from \SUB, which A still remembers: down into DEEP, up again and down once more, in
    // mixed case.
    EXPECT_EQ(fread_all("deep\\..\\DEEP\\data.bin"), big_);
    // The path exists but is a file, so it cannot become the current directory.
    EXPECT_EQ(dos_.chdir("A:\\README.TXT"), -kPathNotFound);
    EXPECT_EQ(dos_.last_error(), kPathNotFound);
    EXPECT_EQ(dos_.chdir("\\"), 0);
    EXPECT_EQ(dos_.getcwd('A'), "\\");
}

TEST_F(ImageDrive, HandlesReadAndSeek) {
    mount_image();
    const int h = dos_.open("A:\\SUB\\DEEP\\DATA.BIN", 0);
    // DOS keeps handles 0 to 4 for its standard devices, so a file gets 5 or more.
    ASSERT_GE(h, 5);
    std::vector<uint8_t> buffer(100);
    // 5000 = 9 * 512 + 392, so the read starts inside a cluster and must skip nine links of the
    // chain.
    EXPECT_EQ(dos_.seek(h, 5000, 0), 5000);  // inside the tenth cluster
    EXPECT_EQ(dos_.read(h, buffer.data(), buffer.size()), 100);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), big_.begin() + 5000));
    // The read moved the position to 5100, so going back 5100 from there lands exactly on the
    // start.
    EXPECT_EQ(dos_.seek(h, -5100, 1), 0);
    EXPECT_EQ(dos_.read(h, buffer.data(), 3), 3);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 3, big_.begin()));
    // Measured from the end: 9000 - 10 = 8990. The next read asks for 100 bytes and gets the 10
    // that are left.
    EXPECT_EQ(dos_.seek(h, -10, 2), 8990);
    EXPECT_EQ(dos_.read(h, buffer.data(), buffer.size()), 10);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 10, big_.end() - 10));
    EXPECT_EQ(dos_.read(h, buffer.data(), buffer.size()), 0);
    EXPECT_EQ(dos_.seek(h, 100, 2), 9100);  // past the end: allowed, reads nothing
    EXPECT_EQ(dos_.read(h, buffer.data(), buffer.size()), 0);
    // A position before the start is an error, unlike one past the end.
    EXPECT_EQ(dos_.seek(h, -1, 0), -kInvalidFunction);
    EXPECT_EQ(dos_.write(h, buffer.data(), 1), -kAccessDenied);  // opened for reading
    EXPECT_EQ(dos_.close(h), 0);

    // The error depends on what is wrong: no such file in a directory that exists, a directory
    // opened as a file, or a directory on the way that does not exist.
    EXPECT_EQ(dos_.open("A:\\MISSING.TXT", 0), -kFileNotFound);
    EXPECT_EQ(dos_.open("A:\\SUB", 0), -kAccessDenied);
    EXPECT_EQ(dos_.open("A:\\NOPE\\X.TXT", 0), -kPathNotFound);
}

// --- writing ---------------------------------------------------------------------------------

struct WriteCase {
    // Each row makes one call and reports only whether it failed; the test checks the error code
    // and the image for all of them.
    const char* name;
    std::function<bool(Dos&)> refused;  // true when the call failed
};

std::ostream& operator<<(std::ostream& os, const WriteCase& c) {
    return os << c.name;
}

class ImageWrites : public ImageDrive, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ImageWrites, AreRefusedWithAccessDeniedAndLeaveTheImageAlone) {
    mount_image();
    const auto before = read_host_file(image_);
    EXPECT_TRUE(GetParam().refused(dos_));
    // Read before fread_all, whose own DOS calls could change it.
    EXPECT_EQ(dos_.last_error(), kAccessDenied);
    // Compares the whole host file, so a write that was refused but had already changed a FAT or
    // directory byte would show.
    EXPECT_EQ(read_host_file(image_), before);
    EXPECT_EQ(fread_all("A:\\README.TXT"), readme_);
}

// The rows cover existing and new names, at the root and deeper down. A temporary Streams works on
// the same Dos, so an error it causes is found in dos_.last_error().
INSTANTIATE_TEST_SUITE_P(
    Calls, ImageWrites,
    ::testing::Values(
        WriteCase{
            "FopenExistingForWriting",
            [](Dos& d) { return runtime::Streams(d).fopen("A:\\README.TXT", "wb") == nullptr; }},
        WriteCase{"FopenNewFile",
                  [](Dos& d) { return runtime::Streams(d).fopen("A:\\NEW.TXT", "wb") == nullptr; }},
        WriteCase{"FopenNewInSubdirectory",
                  [](Dos& d) {
                      return runtime::Streams(d).fopen("A:\\SUB\\DEEP\\NEW.TXT", "w+b") == nullptr;
                  }},
        WriteCase{
            "FopenForUpdate",
            [](Dos& d) { return runtime::Streams(d).fopen("A:\\README.TXT", "r+b") == nullptr; }},
        WriteCase{"MkdirAtRoot", [](Dos& d) { return d.mkdir("A:\\NEWDIR") < 0; }},
        WriteCase{"MkdirNested", [](Dos& d) { return d.mkdir("A:\\SUB\\DEEP\\NEWDIR") < 0; }},
        WriteCase{"CreateExisting", [](Dos& d) { return d.create("A:\\README.TXT") < 0; }},
        WriteCase{"CreateNew", [](Dos& d) { return d.create("A:\\SUB\\NEW.TXT") < 0; }},
        WriteCase{"OpenForWriting", [](Dos& d) { return d.open("A:\\README.TXT", 1) < 0; }},
        WriteCase{"OpenForReadWrite", [](Dos& d) { return d.open("A:\\README.TXT", 2) < 0; }}),
    [](const auto& p) { return std::string(p.param.name); });

// --- disk sets -------------------------------------------------------------------------------

TEST_F(ImageDrive, SetOfImagesAndDirectoriesSwapsInOrder) {
    const auto dir2 = path("disk2");
    // The directory disk gets a SUB as well, so the return to the root after a swap cannot be
    // explained by \SUB missing on the new disk.
    std::filesystem::create_directories(dir2 / "SUB");
    write_host_file(dir2 / "DISK.DSK", bytes_of("directory two"));
    const auto image3 = make_image("disk3.img", 360);
    put(image3, "/DISK.DSK", bytes_of("image three"));
    // Disks go in by their order in the list, with the first one inserted by the mount itself.
    ASSERT_FALSE(dos_.mount('A', {image_, dir2, image3}).has_value());
    dos_.setdisk(0);
    EXPECT_TRUE(dos_.is_removable('A'));
    EXPECT_EQ(dos_.disk_count('A'), 3);

    // A file open on the first image stays readable while the others are in.
    Stream* open_on_image = streams_.fopen("A:\\SUB\\DEEP\\DATA.BIN", "rb");
    ASSERT_NE(open_on_image, nullptr);

    // Four labels for three disks: the last round checks that the swap after the third disk brings
    // back the first.
    const char* labels[] = {"image one", "directory two", "image three", "image one"};
    for (size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(dos_.disk_index('A'), static_cast<int>(i % 3));
        EXPECT_EQ(fread_all("A:\\DISK.DSK"), bytes_of(labels[i]));
        // Only the directory disk takes writes.
        Stream* out = streams_.fopen("A:\\NEW.TXT", "wb");
        // i is 1 for the directory disk. In round 3 the first image is back, and it must refuse
        // the write again.
        EXPECT_EQ(out != nullptr, i == 1);
        if (out) {
            EXPECT_EQ(streams_.fwrite("new", 3, 1, out), 1u);
            EXPECT_EQ(streams_.fclose(out), 0);
        } else {
            EXPECT_EQ(dos_.last_error(), kAccessDenied);
        }
        // Leaves the root once, before the first swap, so that the check after it has something to
        // reset.
        if (i == 0) {
            ASSERT_EQ(dos_.chdir("A:\\SUB"), 0);
        }
        ASSERT_TRUE(dos_.swap_disk('A'));
        EXPECT_EQ(dos_.getcwd('A'), "\\");  // a new disk starts at its root
    }
    EXPECT_EQ(read_host_file(dir2 / "NEW.TXT"), bytes_of("new"));

    // Read only after four swaps, from the stream opened before the first. Nothing was read from
    // it earlier, so all 9000 bytes must still come from the first image.
    std::vector<uint8_t> content(big_.size());
    EXPECT_EQ(streams_.fread(content.data(), 1, content.size(), open_on_image), big_.size());
    EXPECT_EQ(content, big_);
    EXPECT_EQ(streams_.fclose(open_on_image), 0);
}

TEST_F(ImageDrive, AnImageIsReadWhenInsertedNotWhenMounted) {
    const auto image2 = make_image("disk2.img", 360);
    put(image2, "/DISK.DSK", bytes_of("image two"));
    ASSERT_FALSE(dos_.mount('A', {image_, image2}).has_value());
    // Both change on the host after the mount; each disk is read as it is when it goes in.
    remove(image2, "/DISK.DSK");
    put(image2, "/DISK.DSK", bytes_of("image two, changed"));
    ASSERT_TRUE(dos_.swap_disk('A'));
    EXPECT_EQ(fread_all("A:\\DISK.DSK"), bytes_of("image two, changed"));
    // image_ is out of the drive at this point, so the next swap has to read the changed file from
    // the host.
    remove(image_, "/DISK.DSK");
    put(image_, "/DISK.DSK", bytes_of("image one, changed"));
    ASSERT_TRUE(dos_.swap_disk('A'));
    EXPECT_EQ(fread_all("A:\\DISK.DSK"), bytes_of("image one, changed"));
}

TEST_F(ImageDrive, AnImageDamagedWhileOutIsNotReadyWhenInserted) {
    const auto image2 = make_image("disk2.img", 360);
    ASSERT_FALSE(dos_.mount('A', {image_, image2}).has_value());
    // Cut after the mount, which had to succeed with a whole image. 100 bytes do not even hold a
    // boot sector.
    std::filesystem::resize_file(image2, 100);
    // The swap itself succeeds; the bad disk shows only when a file is opened or searched for, as
    // not ready.
    ASSERT_TRUE(dos_.swap_disk('A'));
    EXPECT_EQ(streams_.fopen("A:\\DISK.DSK", "rb"), nullptr);
    EXPECT_EQ(streams_.last_error(), kNotReady);
    FindRecord record{};
    EXPECT_EQ(dos_.findfirst("A:\\*.*", &record, kDirectory), -kNotReady);
    EXPECT_EQ(dos_.last_error(), kNotReady);
    // One unreadable disk does not spoil the set: the next swap brings back the first image and it
    // reads as before.
    ASSERT_TRUE(dos_.swap_disk('A'));
    EXPECT_EQ(fread_all("A:\\DISK.DSK"), bytes_of("image one"));
}

// --- damage ----------------------------------------------------------------------------------

struct BootDamage {
    const char* name;
    // Counted from the start of the image. bytes replaces what is there and does not change the
    // length.
    size_t offset;
    std::vector<uint8_t> bytes;  // written at offset
    // The end of the error line, compared exactly, so it has to be the reader's full wording for
    // the field.
    const char* reason;
};

std::ostream& operator<<(std::ostream& os, const BootDamage& c) {
    return os << c.name;
}

class DamagedBootSector : public ImageDrive, public ::testing::WithParamInterface<BootDamage> {};

// Works on a copy under another name, so image_ stays sound and can be the good first disk of the
// set.
TEST_P(DamagedBootSector, RefusesTheMountWithTheReadersLine) {
    const BootDamage& damage = GetParam();
    auto bytes = read_host_file(image_);
    std::copy(damage.bytes.begin(), damage.bytes.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(damage.offset));
    const auto bad = path("bad.img");
    write_host_file(bad, bytes);

    // As the one disk, and as the second of a set: the whole set is read at mount.
    for (const auto& disks : {std::vector{bad}, std::vector{image_, bad}}) {
        const auto error = dos_.mount('A', disks);
        ASSERT_TRUE(error.has_value());
        // The message names the damaged image, not the first of the set, followed by the reader's
        // reason.
        EXPECT_EQ(error->message,
                  bad.string() + ": not a FAT12/FAT16 disk image: " + damage.reason);
        // A refused set leaves nothing mounted, not even its sound first disk. The second pass
        // relies on the same empty drive.
        EXPECT_FALSE(dos_.is_mounted('A'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedBootSector,
    ::testing::Values(BootDamage{"BytesPerSectorZero", 11, {0, 0}, "bytes per sector 0"},
                      BootDamage{"SectorsPerClusterThree", 13, {3}, "sectors per cluster 3"},
                      BootDamage{"MediaByte", 21, {0x12}, "media byte 12h"}),
    [](const auto& p) { return std::string(p.param.name); });

// The error must name the path and fit on one line.
TEST_F(ImageDrive, PathThatIsNeitherDirectoryNorImageIsRefused) {
    const auto error = dos_.mount('A', {path("missing.img")});
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message.find("missing.img"), std::string::npos);
    EXPECT_EQ(error->message.find('\n'), std::string::npos);
}

struct ChainDamage {
    // Both functions start from the file's first cluster, because where DATA.BIN lies is known
    // only once the image has been made.
    const char* name;
    // The FAT entry to change and its new value, from the file's first cluster and the volume.
    uint32_t (*cluster)(uint32_t first);
    uint32_t (*value)(uint32_t first, const FatGeometry& g);
};

std::ostream& operator<<(std::ostream& os, const ChainDamage& c) {
    return os << c.name;
}

class DamagedChain : public ImageDrive, public ::testing::WithParamInterface<ChainDamage> {};

TEST_P(DamagedChain, FailsEveryReadOfTheFileButNoOther) {
    // Opened directly, without a drive, to learn the first cluster and the geometry. The damage is
    // written back before mount_image, so the drive sees only the damaged file.
    const auto probe = FatImage::open(image_);
    ASSERT_TRUE(std::holds_alternative<FatImage>(probe));
    const FatImage& sound = std::get<FatImage>(probe);
    const auto entry = sound.find({"SUB", "DEEP", "DATA.BIN"});
    ASSERT_TRUE(entry.has_value());
    auto bytes = read_host_file(image_);
    const uint32_t first = entry->first_cluster;
    // Counting from the first cluster hits this file's own chain because its clusters lie one
    // after the other on the fresh image.
    set_fat_entry(bytes, sound.geometry(), GetParam().cluster(first),
                  GetParam().value(first, sound.geometry()));
    write_host_file(image_, bytes);
    mount_image();

    Stream* s = streams_.fopen("A:\\SUB\\DEEP\\DATA.BIN", "rb");
    ASSERT_NE(s, nullptr);  // it opens; its data cannot be trusted
    std::vector<uint8_t> buffer(big_.size());
    // Only a short count is required here, since a stream reports a failed read that way; the
    // exact error is checked through a handle below.
    EXPECT_LT(streams_.fread(buffer.data(), 1, buffer.size(), s), buffer.size());
    EXPECT_EQ(streams_.fgetc(s), -1);
    EXPECT_EQ(streams_.fclose(s), 0);

    const int h = dos_.open("A:\\SUB\\DEEP\\DATA.BIN", 0);
    ASSERT_GE(h, 5);
    // With EndsEarly the damage is in the eleventh cluster, yet ten bytes from the first one are
    // refused as well: the file fails as a whole, not from the damaged link on.
    EXPECT_EQ(dos_.read(h, buffer.data(), 10), -kAccessDenied);  // even the sound first bytes
    // Seeking still works, as it needs no cluster data; the read after it is what fails.
    EXPECT_EQ(dos_.seek(h, 8000, 0), 8000);
    EXPECT_EQ(dos_.read(h, buffer.data(), 10), -kAccessDenied);
    EXPECT_EQ(dos_.close(h), 0);

    EXPECT_EQ(fread_all("A:\\README.TXT"), readme_);
    FindRecord record;
    ASSERT_EQ(dos_.findfirst("A:\\SUB\\DEEP\\DATA.BIN", &record, 0), 0);
    // The directory entry is untouched, so a search still reports the full 9000 bytes.
    EXPECT_EQ(record.size, big_.size());
}

// DATA.BIN has 18 clusters. Loops sends the fourth back to the second; LeavesTheVolume points the
// sixth just past the last valid cluster; EndsEarly stops after eleven, which hold 11 * 512 = 5632
// of 9000 bytes; MeetsAFreeCluster marks the first one free. FFFh is the end mark of FAT12, the
// width of this 1440 KB image.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedChain,
    ::testing::Values(ChainDamage{"Loops", [](uint32_t first) { return first + 3; },
                                  [](uint32_t first, const FatGeometry&) { return first + 1; }},
                      ChainDamage{
                          "LeavesTheVolume", [](uint32_t first) { return first + 5; },
                          [](uint32_t, const FatGeometry& g) { return g.max_cluster() + 1; }},
                      ChainDamage{"EndsEarly", [](uint32_t first) { return first + 10; },
                                  [](uint32_t, const FatGeometry&) -> uint32_t { return 0xFFF; }},
                      ChainDamage{"MeetsAFreeCluster", [](uint32_t first) { return first; },
                                  [](uint32_t, const FatGeometry&) -> uint32_t { return 0; }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pc::dos::test
