// Archives as disk sets: which disks an archive's layout gives, in which order; hostile archives
// (a bomb, entries outside, too many entries, links) refused by the entry's name before they are
// unpacked beyond the bounds; and files that hold no disk named for what they are. The archives
// are written by libarchive's own writer, so a test can give an entry any name and any
// declared size.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "dos/disk.h"
#include "dos/dos.h"
#include "hostdisk/archive_reader.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace pc::dos {
namespace {

namespace fs = std::filesystem;

// A boot sector and FAT start of a 360 KB floppy: enough for the layout to take it as an image.
std::vector<uint8_t> floppy_360k() {
    // 368640 bytes are 720 sectors of 512: 40 tracks x 2 sides x 9 sectors. The total has to agree
    // with the geometry in the boot sector below.
    std::vector<uint8_t> image(368640);
    // The disk's layout starts at byte 11, little-endian: 512 bytes a sector (00 02), 2 sectors a
    // cluster, 1 reserved sector, 2 FATs, 112 root entries (70h), 720 sectors in all (D0 02),
    // media byte FDh, 2 sectors a FAT, 9 sectors a track, 2 heads.
    const uint8_t boot[] = {0xEB, 0x3C, 0x90, 'T', 'E', 'S', 'T', ' ',  ' ', ' ',
                            ' ',  0x00, 0x02, 2,   1,   0,   2,   0x70, 0,   0xD0,
                            0x02, 0xFD, 2,    0,   9,   0,   2,   0};
    std::copy(std::begin(boot), std::end(boot), image.begin());
    image[510] = 0x55;
    image[511] = 0xAA;
    // The first FAT follows the one reserved sector, at byte 512; the second lies 2 sectors
    // further on, at 1536. Both start with the media byte of the boot sector and two FFh bytes,
    // which fill the two reserved FAT12 entries.
    for (const size_t fat : {512u, 512u + 1024u}) {
        image[fat] = 0xFD;
        image[fat + 1] = 0xFF;
        image[fat + 2] = 0xFF;
    }
    return image;
}

// One entry for write_archive to write. `declared` can differ from the length of `bytes`, which is
// how a test makes a header claim more than the entry is given.
struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
    int64_t declared = -1;  // the size the header gives; -1: the bytes' own
    unsigned type = AE_IFREG;
};

// Deleter for the writer, so that it is also freed when an ASSERT leaves write_archive early.
struct ArchiveWrite {
    void operator()(archive* a) const { archive_write_free(a); }
};

// Writes `entries` to `path` in libarchive's format `format` (e.g. "zip", "ustar", "raw"),
// through `filter` ("gzip") if one is given. `more` adds bytes after the entries' own, as a
// stream that says nothing of its size would.
void write_archive(const fs::path& path, const char* format, const std::vector<Entry>& entries,
                   const char* filter = nullptr,
                   const std::function<void(archive*)>& more = nullptr) {
    std::unique_ptr<archive, ArchiveWrite> a(archive_write_new());
    ASSERT_EQ(archive_write_set_format_by_name(a.get(), format), ARCHIVE_OK);
    if (filter) {
        ASSERT_EQ(archive_write_add_filter_by_name(a.get(), filter), ARCHIVE_OK);
    }
    ASSERT_EQ(archive_write_open_filename(a.get(), path.c_str()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, "/etc/passwd");
        // With `declared` at 3 GB and `bytes` empty, the header carries 3 GB although no data is
        // handed over.
        const int64_t size = e.declared >= 0 ? e.declared : static_cast<int64_t>(e.bytes.size());
        // Only regular files carry data here, so links and folders are written without a size.
        if (e.type == AE_IFREG) archive_entry_set_size(entry, size);
        // A warning still leaves the entry writable; only the results below ARCHIVE_WARN (failed,
        // fatal) stop the test.
        ASSERT_GE(archive_write_header(a.get(), entry), ARCHIVE_WARN)
            << archive_error_string(a.get());
        archive_entry_free(entry);
        if (!e.bytes.empty()) archive_write_data(a.get(), e.bytes.data(), e.bytes.size());
        // Called while the entry is still open, so what it writes is appended to this entry's
        // data. It runs once per entry.
        if (more) more(a.get());
    }
    archive_write_close(a.get());
}

// Gives each test a temporary folder for its archives, and turns the verdict of check_disk into
// one string: the error, or "(taken)" when there is none. Accepted and refused files can then
// stand in the same table.
class Archives : public ::testing::Test {
  protected:
    fs::path path(std::string_view name) const { return top_ / name; }
    static std::string error_of(const fs::path& archive) {
        const auto error = check_disk(archive);
        return error.value_or("(taken)");
    }
    test::TempDir top_{"archive_test"};
};

std::vector<uint8_t> text(std::string_view s) {
    return {s.begin(), s.end()};
}

// Works on entries in memory (name, folder or not, bytes), so no archive is written. The expected
// names are the paths, inside the archive, of the images or folders that each make one disk.
TEST(ArchiveLayout, GivesTheDisksInNameOrder) {
    const auto image = floppy_360k();
    struct Case {
        const char* what;
        std::vector<ArchiveEntry> entries;
        std::vector<std::string> disks;
    };
    // The first case is built so that simpler orders fail: comparing character by character puts
    // DISK10 before DISK2, and comparing by case puts disk2.img last. Among the folder cases, an
    // empty DISK1 still counts as a disk because DISK2 beside it holds a file, while A/B with no
    // file anywhere gives no disk.
    const Case cases[] = {
        {"images at the top, numbers by value, other files left aside",
         {{"DISK10.IMG", false, image},
          {"disk2.img", false, image},
          {"README.TXT", false, text("read me")},
          {"DISK1.IMG", false, image}},
         {"DISK1.IMG", "disk2.img", "DISK10.IMG"}},
        {"one folder per disk, each named only by what lies in it",
         {{"DISK2/DISK.DSK", false, text("x")}, {"DISK1/GAME/A.DAT", false, text("a")}},
         {"DISK1", "DISK2"}},
        {"a top folder alone is looked into",
         {{"VELK", true, {}}, {"VELK/DISK2.IMG", false, image}, {"VELK/DISK1.IMG", false, image}},
         {"VELK/DISK1.IMG", "VELK/DISK2.IMG"}},
        {"files at the top beside folders: one disk's tree",
         {{"DISK.DSK", false, text("x")}, {"DATA/A.DAT", false, text("a")}},
         {""}},
        {"one disk's tree in a folder", {{"GAME/DISK.DSK", false, text("x")}}, {"GAME"}},
        {"folders only, one of them empty",
         {{"DISK1", true, {}}, {"DISK2/A.TXT", false, text("a")}},
         {"DISK1", "DISK2"}},
        {"nothing but folders inside folders: no files", {{"A/B", true, {}}}, {}},
        {"no entries", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archive_disk_names(c.entries), c.disks) << c.what;
    }
}

// Names that are no 8.3 names get the aliases a host folder of the same names gives them.
TEST_F(Archives, ATreeListsAsAHostFolderOfTheSameNames) {
    // The set mixes names that fit 8.3 with ones that have spaces, two dots or UTF-8 letters, and
    // has pairs that shorten to similar aliases, such as "Game Data" and "game data2". The last
    // literal is split because a hex escape takes every hex digit that follows: "\xaf" directly
    // before "c" would be read as one longer escape.
    const std::vector<std::string> files = {"Read me first.txt",
                                            "readme.txt",
                                            "Game Data/level one.dat",
                                            "Game Data/LEVEL1.DAT",
                                            "game data2/x.y.z",
                                            "caf\xc3\xa9.txt",
                                            "\xc3\x9cn\xc3\xaf"
                                            "c\xc3\xb8"
                                            "d\xc3\xa9/sp\xc3\xa4l.txt"};
    std::vector<ArchiveEntry> entries;
    for (const std::string& f : files) {
        // Each file holds its own path as its content, so sizes help to tell files apart: if the
        // aliases of "Read me first.txt" (17 bytes) and "readme.txt" (10 bytes) were exchanged,
        // the size check below would fail.
        entries.push_back({"SET/" + f, false, text(f)});
        test::write_file(top_ / "folder" / f, f);
    }
    auto from_archive = archive_disk(entries, "SET");
    auto from_folder = open_disk(top_ / "folder", true);
    // The streamed std::get runs only if the assertion fails. That is when the variant holds the
    // error text; with a disk in it, std::get would throw.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Disk>>(from_archive))
        << std::get<std::string>(from_archive);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Disk>>(from_folder));
    Disk& archive = *std::get<std::unique_ptr<Disk>>(from_archive);
    Disk& folder = *std::get<std::unique_ptr<Disk>>(from_folder);
    // Every folder's names, walked from the root, and what each file holds.
    std::function<void(std::vector<std::string>)> compare = [&](std::vector<std::string> dir) {
        // Both disks are asked for the same path, made of the names the archive listed. A folder
        // whose alias differs is therefore reported by the name check and may then fail to list on
        // the other side.
        const auto a = archive.list(dir);
        const auto f = folder.list(dir);
        ASSERT_TRUE(a.ok() && f.ok());
        ASSERT_EQ(a->size(), f->size());
        // Entries are compared by position, so the two disks must agree on the order of a listing
        // as well as on its names.
        for (size_t i = 0; i < a->size(); ++i) {
            const DirEntry& e = (*a)[i];
            EXPECT_EQ(e.name, (*f)[i].name);
            EXPECT_EQ(e.is_directory(), (*f)[i].is_directory()) << e.name;
            EXPECT_EQ(e.size, (*f)[i].size) << e.name;
            if (e.is_directory()) {
                auto sub = dir;
                sub.push_back(e.name);
                // An ASSERT that fails in the nested call returns from that call only; the walk
                // goes on with the next entry of this folder.
                compare(sub);
            }
        }
    };
    compare({});
}

TEST_F(Archives, HostileArchivesAreRefusedByName) {
    const auto image = floppy_360k();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string error;
    };
    // One MiB of zeros, used as the entry's own data and again for each block streamed after it.
    std::vector<uint8_t> zeros(1 << 20);
    // 3 x 2^30 = 3221225472, the count the message quotes. It is computed in 64 bits because it
    // does not fit an int.
    const uint64_t three_gb = uint64_t{3} << 30;
    const Case cases[] = {
        {"an entry declaring 3 GB",
         [&](const fs::path& p) {
             // No data is given, so the refusal has to come from the size in the header. The ustar
             // size field, eleven octal digits, can hold 3 GB.
             write_archive(p, "ustar", {{"BOMB.IMG", {}, static_cast<int64_t>(three_gb)}});
         },
         "BOMB.TAR: BOMB.IMG would unpack to 3.0 GB (3221225472 bytes), past the 64 MiB a floppy "
         "set stays within"},
        {"zeros streamed through gzip, no size declared",
         [&](const fs::path& p) {
             // The raw format stores neither name nor size, so the message takes ZEROS.IMG from
             // the file name without .GZ. The data is 1 MiB from the entry and 64 MiB from the
             // loop: 65 MiB, one past the bound, which shows only while unpacking.
             write_archive(p, "raw", {{"data", zeros, -1}}, "gzip", [&](archive* a) {
                 for (int i = 0; i < 64; ++i) archive_write_data(a, zeros.data(), zeros.size());
             });
         },
         "ZEROS.IMG.GZ: ZEROS.IMG unpacks to more than the 64 MiB a floppy set stays within"},
        {"an entry in the folder above",
         [&](const fs::path& p) {
             write_archive(p, "zip", {{"../EVIL.IMG", image}});
         },
         "UP.ZIP: ../EVIL.IMG lies outside the archive"},
        {"an entry deeper that climbs out",
         [&](const fs::path& p) {
             // Followed step by step, the path goes one folder down, back to the top, then above
             // it. Looking only for a leading ".." would miss this one.
             write_archive(p, "zip", {{"DISK1/../../EVIL.TXT", text("x")}});
         },
         "CLIMB.ZIP: DISK1/../../EVIL.TXT lies outside the archive"},
        {"an absolute entry",
         [&](const fs::path& p) {
             write_archive(p, "ustar", {{"/etc/EVIL.TXT", text("x")}});
         },
         "ABS.TAR: /etc/EVIL.TXT lies outside the archive"},
        {"a link",
         [&](const fs::path& p) {
             // The link comes after an ordinary file: one such entry is enough to refuse the whole
             // archive.
             write_archive(p, "ustar", {{"DISK.DSK", text("x")}, {"GAME.EXE", {}, -1, AE_IFLNK}});
         },
         "LINK.TAR: GAME.EXE is a link; only files and folders are read from an archive"},
        {"100,000 entries",
         [&](const fs::path& p) {
             std::vector<Entry> many;
             // The entries are empty, so only their number can exceed a bound: 100,000 against
             // 65,536.
             for (int i = 0; i < 100000; ++i) many.push_back({"F" + std::to_string(i), {}});
             write_archive(p, "ustar", many, "gzip");
         },
         "MANY.TGZ: more than 65536 entries: more than a floppy set holds"},
        {"no files",
         [&](const fs::path& p) {
             write_archive(p, "zip", {{"EMPTY", {}, -1, AE_IFDIR}});
         },
         "NONE.ZIP: the archive holds no files"},
        {"one disk's tree: taken",
         [&](const fs::path& p) {
             // The counterpart to the refusals: an ordinary archive made by the same writer passes
             // the same check.
             write_archive(p, "zip", {{"DISK.DSK", text("x")}});
         },
         "(taken)"},
    };
    // Paired with `cases` by position, so a new case needs its name at the same place here. The
    // names also begin the expected messages, and their extensions suit the format each case
    // writes.
    const char* names[] = {"BOMB.TAR", "ZEROS.IMG.GZ", "UP.ZIP",   "CLIMB.ZIP", "ABS.TAR",
                           "LINK.TAR", "MANY.TGZ",     "NONE.ZIP", "TREE.ZIP"};
    size_t i = 0;
    for (const Case& c : cases) {
        const fs::path archive = path(names[i++]);
        c.make(archive);
        // An ASSERT inside write_archive returns from that function only. Without this check the
        // loop would go on to judge an archive that was not written completely.
        if (HasFatalFailure()) return;
        EXPECT_EQ(error_of(archive), c.error) << c.what;
    }
}

TEST_F(Archives, DisksOfAnArchiveAreNamedAndReadOnly) {
    const auto image = floppy_360k();
    // DISK2 is written first, so finding DISK1 first below shows that the set follows the names
    // and not the order of the archive.
    write_archive(path("V.ZIP"), "zip", {{"DISK2.IMG", image}, {"DISK1.IMG", image}});
    auto disks = disks_at(path("V.ZIP"));
    ASSERT_TRUE(std::holds_alternative<std::vector<DiskSource>>(disks))
        << std::get<std::string>(disks);
    const auto& set = std::get<std::vector<DiskSource>>(disks);
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].name(), "V.ZIP: DISK1.IMG");
    EXPECT_EQ(set[1].name(), "V.ZIP: DISK2.IMG");
    // The whole set in one drive, named as the status line shows it.
    Dos dos;
    // mount returns a value only on failure. The one path brings in both disks, and swap_disk then
    // moves from the first to the second.
    ASSERT_FALSE(dos.mount('A', {path("V.ZIP")}).has_value());
    EXPECT_EQ(dos.disk_count('A'), 2);
    EXPECT_EQ(dos.disk_name('A'), "V.ZIP: DISK1.IMG");
    EXPECT_TRUE(dos.swap_disk('A'));
    EXPECT_EQ(dos.disk_name('A'), "V.ZIP: DISK2.IMG");
    EXPECT_EQ(dos.disk_error('A'), std::nullopt);

    write_archive(path("T.ZIP"), "zip", {{"DISK.DSK", text("x")}});
    auto opened = open_disk(path("T.ZIP"), false);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Disk>>(opened));
    auto& tree = *std::get<std::unique_ptr<Disk>>(opened);
    const auto listing = tree.list({});
    ASSERT_TRUE(listing.ok());
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ(listing->front().name, "DISK.DSK");
    // NEW.TXT is not in the archive, so the refusal concerns creating a file on this disk and not
    // an existing file's attributes.
    auto written = tree.open({}, "NEW.TXT", Access{false, true}, Disposition::create_or_truncate);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), kAccessDenied);
}

// What a file that holds no disk is called, by its first bytes or its size.
TEST_F(Archives, FilesThatHoldNoDiskAreNamedForWhatTheyAre) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // after "<path>: "
    };
    const std::string png = "\x89PNG\r\n\x1A\n" + std::string(600, '\x01');
    const std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n" + std::string(600, '\x02');
    // The length is given because the signature ends in a zero byte; built from the bare literal,
    // the string would stop after 7 of its 8 bytes.
    const std::string rar = std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(600, '\x03');
    // In V.IMG the jump bytes look like a boot sector, so its fields are read: bytes 11 and 12 are
    // both 42h, giving 4242h = 16962 bytes per sector, which the message reports.
    const Case cases[] = {
        {"x.img", "", "0 bytes, an empty file and no disk image"},
        {"PIC.IMG", png, "a PNG picture, not a disk image"},
        {"DOC.IMG", pdf, "a PDF document, not a disk image"},
        {"SET.RAR", rar, "a RAR archive that cannot be read here"},
        {"NOTES.IMG", "Insert disk 1 and type INSTALL\r\n" + std::string(600, 'x'),
         "a text file, not a disk image"},
        {"V.IMG", std::string("\xEB\x3C\x90", 3) + std::string(600, '\x42'),
         "not a FAT12/FAT16 disk image: bytes per sector 16962"},
    };
    for (const Case& c : cases) {
        test::write_file(path(c.name), c.bytes);
        // For these plain files the message begins with the full path, unlike the archive messages
        // above, which begin with the file name alone.
        EXPECT_EQ(error_of(path(c.name)), path(c.name).string() + ": " + c.error) << c.name;
    }
    // A 3 GB file, sparse: refused by its size before anything is read.
    const fs::path huge = path("huge.img");
    // resize_file needs an existing file, so an empty one is created first and then extended.
    test::write_file(huge, "");
    fs::resize_file(huge, uint64_t{3} << 30);
    EXPECT_EQ(error_of(huge),
              huge.string() +
                  ": a file of 3.0 GB (3221225472 bytes), larger than 32 MiB: not a "
                  "floppy disk image");
}

}  // namespace
}  // namespace pc::dos
