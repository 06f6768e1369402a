// The tree copy: whole trees byte for byte, merging disks, what is not copied, the walk's order,
// its limits, short reads and failures, and a target inside the source tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "disk_fixture.h"
#include "dos/failing_close_disk.h"
#include "dos/forked.h"
#include "instt/installer.h"

namespace install_test {
namespace {

// Runs the installer's tree copy and single-file copy against host folders mounted as DOS drives.
// Each test lays out files under the host folder of the source, calls the copy with DOS paths,
// then reads the host folder of the target back and compares it with an expected tree of relative
// paths and contents. A result of 1 means everything was copied and 0 that the copy stopped.
// Messages are checked on standard output, progress lines in the cells of the text screen.
class TreeCopy : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        mount('A', {"src"});
        mount('C', {"dst"});
    }
    // The target's default is the folder that target_tree() reads, C: being the host folder dst.
    // Tests with another source or target call CopyDirector themselves or read the host folder
    // they need.
    int copy_tree(const char* target = "C:\\VELK") { return instt::CopyDirector("A:", target); }
    // Names with a leading dot are taken out here because the copy leaves them out; the rest must
    // match the target exactly.
    Tree source_tree() const { return without_hidden(read_tree(path("src"))); }
    Tree target_tree() const { return read_tree(path("dst/VELK")); }
};

TEST_F(TreeCopy, NestedTreeArrivesByteForByte) {
    std::string binary;
    // 7 and 256 have no common factor, so each run of 256 bytes holds every byte value once (0, 7,
    // 14 and so on). Carriage returns, line feeds and zeros are among them, so a copy that treated
    // the file as text would show.
    for (int i = 0; i < 8192; ++i) binary += static_cast<char>(i * 7 % 256);
    file("src/F.TXT", "root file\r\n");
    file("src/BIG.BIN", binary);  // two whole blocks, a rest of 0
    // One byte more than a 4,096-byte block: the smallest rest after a whole block.
    file("src/ODD.BIN", binary.substr(0, 4097));
    // With no block to write, the file must still be created; the tree comparison would miss it
    // otherwise.
    file("src/EMPTY.DAT", "");
    file("src/D1/A.TXT", "a");
    file("src/D1/D3/DEEP.TXT", "deep");
    // Directories without files have their own entry in a Tree, with a slash at the end of the
    // name, so losing one makes the trees differ.
    dir("src/D2");
    dir("src/D1/EMPTYDIR");
    file("src/.HIDDEN", "not copied");
    file("src/D1/.SECRET", "not copied");
    EXPECT_EQ(copy_tree(), 1);
    EXPECT_EQ(target_tree(), source_tree());
    // source_tree() has been filtered by a helper, so the absence of the hidden file is also
    // checked by name.
    EXPECT_EQ(target_tree().count(".HIDDEN"), 0u);
    EXPECT_EQ(target_tree().at("BIG.BIN").size(), 8192u);
    // The progress lines go to the screen, not here: a copy that succeeds leaves standard output
    // empty.
    EXPECT_EQ(stdout_text(), "");
}

TEST_F(TreeCopy, ReadOnlyFilesAreCopied) {
    file("src/RO.TXT", "read only");
    // With only the read permission left, an ordinary user could not open the source for writing,
    // so the copy has to ask for reading alone.
    std::filesystem::permissions(path("src/RO.TXT"), std::filesystem::perms::owner_read);
    EXPECT_EQ(copy_tree(), 1);
    EXPECT_EQ(target_tree().at("RO.TXT"), "read only");
}

// The target root is made even when the source lists nothing.
TEST_F(TreeCopy, EmptySourceGivesOnlyTheTargetRoot) {
    EXPECT_EQ(copy_tree(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(path("dst/VELK")));
    EXPECT_TRUE(target_tree().empty());
}

TEST_F(TreeCopy, SecondDiskMergesAndReplaces) {
    file("src/DISK.DSK", "Game\r\n1\r\n2\r\n");
    // The replacement is shorter on purpose: if the old file were overwritten without being cut,
    // the end of this text would remain after "second".
    file("src/VERSION.TXT", "first, and longer than the second");
    file("src/DATA/ONE.DAT", "one");
    ASSERT_EQ(copy_tree(), 1);
    // Drive A now leads to another folder, as after a change of floppy, while C: keeps what the
    // first copy left. DATA already exists there, which the second copy must accept.
    mount('A', {"src2"});
    file("src2/DISK.DSK", "Game\r\n2\r\n");
    file("src2/VERSION.TXT", "second");
    file("src2/DATA/TWO.DAT", "two");
    ASSERT_EQ(copy_tree(), 1);
    const Tree expected{{"DISK.DSK", "Game\r\n2\r\n"},
                        {"VERSION.TXT", "second"},
                        {"DATA/", ""},
                        {"DATA/ONE.DAT", "one"},
                        {"DATA/TWO.DAT", "two"}};
    EXPECT_EQ(target_tree(), expected);
}

// Root holds F, D1 and D2; D1 holds D3: D1 and D2 are created during the root's scan, then D1
// is walked, then D3, then D2. The last progress line shows the last file copied.
TEST_F(TreeCopy, WalksEachSubtreeBeforeTheNextSibling) {
    file("src/F", "f");
    file("src/D1/X1", "x");
    file("src/D1/D3/X3", "x");
    file("src/D2/X2", "x");
    ASSERT_EQ(copy_tree(), 1);
    // The four blanks matter: A:\D1\D3\X3 was shown here earlier and is three characters longer
    // than A:\D2\X2, so its end must have been wiped.
    EXPECT_EQ(row_text(20, 23, 17), "Read A:\\D2\\X2    ");
    EXPECT_EQ(row_text(20, 24, 21), "Write C:\\VELK\\D2\\X2  ");
    // The text is light cyan on blue. Columns 15 and 59 hold 0x11, blue on blue, the colour of the
    // blanked part of the line.
    EXPECT_EQ(attr(20, 23), 0x1B);
    EXPECT_EQ(attr(15, 23), 0x11);
    EXPECT_EQ(attr(59, 24), 0x11);
}

TEST_F(TreeCopy, ProgressLinesRunOnPastTheWindowAndBlankOnlyTo59) {
    // Dots in another colour tell the cells the copy never touched from those it blanked.
    fill_screen('.', 0x07);
    const std::string longname = "LONGNAME.TXT";
    file("src/AAAAAAAA/BBBBBBBB/CCCCCCCC/" + longname, "x");
    ASSERT_EQ(copy_tree(), 1);
    const std::string write = "Write C:\\VELK\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\LONGNAME.TXT ";
    EXPECT_EQ(row_text(20, 24, static_cast<int>(write.size())), write);  // to column 75
    // Column 14 lies just left of the blanked part and must keep its dot.
    EXPECT_EQ(cell(14, 24), (Cell{'.', 0x07}));
}

TEST_F(TreeCopy, SubdirectoryThatCannotBeListedFails) {
    file("src/A.TXT", "a");
    file("src/LOCKED/B.TXT", "b");
    // Reachable by user nobody, all but LOCKED.
    ::chmod(top_.path().c_str(), 0755);
    // This pass opens every entry, LOCKED included, so the lock has to be set after it; it also
    // could not walk into a locked folder as an ordinary user.
    for (const auto& e : std::filesystem::recursive_directory_iterator(top_.path())) {
        ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
    }
    ::chmod(path("src/LOCKED").c_str(), 0);
    // Root may list a folder whatever its mode, hence the need for another user. The checks run in
    // a forked process, where a failed EXPECT would not reach this one, so the outcome travels
    // back as a number.
    const int result = pc::dos::test::run_forked(true, [this] {
        if (copy_tree() != 0) return 1;
        return stdout_text() == "Can't read <A:\\LOCKED> directory!\r\n" ? 0 : 2;
    });
    EXPECT_EQ(result, 0) << "1 copied, 2 another line";
}

TEST_F(TreeCopy, FilesOf2GiBOrMoreFailWithAReadError) {
    // 2^31 is one more than a signed 32-bit size can hold. 2^32 + 5 cut to 32 bits would be 5,
    // which looks like a tiny valid file, so a check for negative sizes alone would let it
    // through.
    const uint64_t sizes[] = {uint64_t{1} << 31, (uint64_t{1} << 32) + 5};
    std::string lines;
    for (const uint64_t size : sizes) {
        SCOPED_TRACE(size);
        file("src/HUGE.DAT", "");
        std::filesystem::resize_file(path("src/HUGE.DAT"), size);  // sparse on the host
        EXPECT_EQ(copy_tree(), 0);
        lines += "Read data error !\r\n";
        // Standard output keeps the text of the earlier pass, so the expected lines add up.
        EXPECT_EQ(stdout_text(), lines);
    }
}

TEST_F(TreeCopy, ATargetFileWhoseCloseFailsIsAWriteError) {
    file("src/A.TXT", "a");
    // Takes the place of the drive C that SetUp mounted. A close can be the first call to report
    // that data did not reach the disk, so its result counts as part of the write.
    const auto error = m_.dos().mount_disk('C', pc::dos::test::FailingCloseDisk::at(path("dst")));
    ASSERT_FALSE(error.has_value());
    EXPECT_EQ(copy_tree(), 0);
    EXPECT_EQ(stdout_text(), "Write data error !\r\n");
}

// Copies that fail: each returns 0 and writes one line saying why (the unwritable target a
// second, the abort), and leaves the source as it was.
struct FailureCase {
    // Used as the last part of the test's name, where googletest takes only letters, digits and
    // underscores, and no name twice.
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, contents
    // Directories that must exist without a file in them; the parents of `files` need no entry
    // here.
    std::vector<std::string> dirs;
    bool read_only_target;
    const char* source;
    std::string target;
    // The whole of standard output, compared exactly, line ends included.
    std::string output;
    // Last and with a default, so that cases without links can leave it out.
    std::vector<std::pair<std::string, std::string>> links = {};  // link, where it leads
};

// googletest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const FailureCase& c) {
    return os << c.name;
}

// `part` `n` times over.
std::string repeated(const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}

class TreeCopyFailure : public TreeCopy, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TreeCopyFailure, EndsWithOneLineAndLeavesTheSource) {
    const auto& c = GetParam();
    for (const auto& [relative, contents] : c.files) file(relative, contents);
    for (const auto& relative : c.dirs) dir(relative);
    for (const auto& [link, to] : c.links) {
        std::filesystem::create_directories(path(link).parent_path());
        std::filesystem::create_symlink(to, path(link));
    }
    // Only the DOS drive refuses writing. The files above were laid out through the host's own
    // paths.
    if (c.read_only_target) mount('C', {"dst"}, /*read_only=*/true);
    // Taken after the layout and before the copy. The target is not compared, since a copy that
    // stops may leave part of the tree there.
    const Tree source_before = read_tree(path("src"));
    EXPECT_EQ(instt::CopyDirector(c.source, c.target.c_str()), 0);
    EXPECT_EQ(stdout_text(), c.output);
    EXPECT_EQ(read_tree(path("src")), source_before);
}

// Drives B: and E: are not mounted by the fixture, so they serve as the missing ones. In the case
// of thirty levels both paths have 2 + 30 * 2 = 62 characters, within the limit of 63, which
// leaves the depth of the walk as the only reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeCopyFailure,
    ::testing::Values(
        FailureCase{"MissingTargetDriveFailsAtTheRoot",
                    {{"src/F", "f"}},
                    {},
                    false,
                    "A:",
                    "E:\\VELK",
                    "Can't create E:\\VELK directory!\r\n"},
        FailureCase{"SourceDriveThatCannotBeListedFails",
                    {},
                    {},
                    false,
                    "B:",
                    "C:\\VELK",
                    "Can't read <B:> directory!\r\n"},
        // mkdir says 5 for a file as for a directory: only a directory lets the copy go on.
        FailureCase{"SubdirectoryThatCannotBeCreatedIsNamed",
                    {{"src/D1/A", "a"}, {"dst/VELK/D1", "a file where the directory should be"}},
                    {},
                    false,
                    "A:",
                    "C:\\VELK",
                    "Can't create <C:\\VELK\\D1> directory!\r\n"},
        FailureCase{"FileWhereAnEmptySubdirectoryShouldBe",
                    {{"dst/VELK/SAVE", "a file"}},
                    {"src/SAVE"},
                    false,
                    "A:",
                    "C:\\VELK",
                    "Can't create <C:\\VELK\\SAVE> directory!\r\n"},
        FailureCase{"FileWhereTheTargetRootShouldBe",
                    {{"src/D1/A", "a"}, {"dst/VELK", "a file where the target root should be"}},
                    {},
                    false,
                    "A:",
                    "C:\\VELK",
                    "Can't create C:\\VELK directory!\r\n"},
        FailureCase{"UnwritableTargetFailsOnTheFirstFile",
                    {{"src/F", "f"}},
                    {"dst/VELK"},
                    true,
                    "A:",
                    "C:\\VELK",
                    "File open error !\r\nProgram abort !\r\n"},
        // With a target of just a drive the paths leave room for a 30th level: the stack of
        // the walk (the bottom and 29 levels) is what refuses it.
        FailureCase{"ThirtyLevelsOverflowTheStack",
                    {},
                    {"src" + repeated("/L", 30)},
                    false,
                    "A:",
                    "C:",
                    "Directories nested too deep: <A:" + repeated("\\L", 30) + ">!\r\n"},
        FailureCase{"TargetThatIsTheSourceRootIsRefused",
                    {{"src/F", "keep me"}},
                    {},
                    false,
                    "A:",
                    "A:\\",
                    "Can't copy A:\\ into itself!\r\n"},
        // Links that lead out of the disk: listed, never followed, never left out in silence.
        FailureCase{"FileLinkedFromOutOfTheDiskStopsTheCopy",
                    {{"src/A.TXT", "a"}, {"elsewhere/GAME.EXE", "game"}},
                    {},
                    false,
                    "A:",
                    "C:\\VELK",
                    "File open error !\r\nProgram abort !\r\n",
                    {{"src/GAME.EXE", "../elsewhere/GAME.EXE"}}},
        FailureCase{"AbsoluteLinkStopsTheCopy",
                    {{"src/D1/A.TXT", "a"}},
                    {},
                    false,
                    "A:",
                    "C:\\VELK",
                    "File open error !\r\nProgram abort !\r\n",
                    {{"src/D1/HOSTS", "/etc/hosts"}}},
        FailureCase{"FolderLinkedFromOutOfTheDiskStopsTheCopy",
                    {{"elsewhere/LEVELS/L1.DAT", "one"}},
                    {},
                    false,
                    "A:",
                    "C:\\VELK",
                    "File open error !\r\nProgram abort !\r\n",
                    {{"src/LEVELS", "../elsewhere/LEVELS"}}}),
    [](const auto& p) { return std::string(p.param.name); });

// The limits of the working state: a tree that needs more ends the copy with a line naming
// the path, and nothing is written past a table, the stack or a path field (the sanitizers
// watch the last).
TEST_F(TreeCopy, At198WaitingSubdirectoriesTheTablesAreFull) {
    // D1000 to D1197. All of them wait at once, because the root is scanned to its end before the
    // first is walked.
    for (int i = 0; i < 198; ++i) dir("src/D" + std::to_string(1000 + i));
    EXPECT_EQ(copy_tree(), 1);
    EXPECT_EQ(target_tree().size(), 198u);
    // The 199th directory. The message names it, so it must be the last one listed, which needs a
    // listing in name order.
    dir("src/D1198");
    EXPECT_EQ(copy_tree(), 0);
    EXPECT_EQ(stdout_text(), "Too many directories: <A:\\D1198>!\r\n");
}

TEST_F(TreeCopy, PathsLongerThan63CharactersAreRefused) {
    // The source path reaches 61 characters, its target, 5 longer, 66.
    std::string rel;
    // Each level adds 9 characters, a separator and a full 8-character name. Six levels and \LAST
    // make 59, so the source is 2 + 59 = 61 long and the target 7 + 59 = 66.
    for (int level = 1; level <= 6; ++level) rel += "/DIR0000" + std::to_string(level);
    rel += "/LAST";
    file("src" + rel + "/F.TXT", "deep");
    EXPECT_EQ(copy_tree(), 0);
    std::string dos_rel = rel;
    std::replace(dos_rel.begin(), dos_rel.end(), '/', '\\');
    EXPECT_EQ(stdout_text(), "Path too long: <C:\\VELK" + dos_rel + ">!\r\n");
    // The refusal comes before the directory is made. Its parent, at 7 + 54 = 61 characters, still
    // fits.
    EXPECT_FALSE(std::filesystem::exists(path("dst/VELK" + rel)));
}

// Target paths of one-letter directories reach 63 characters at level 29 below "C:\\V".
TEST_F(TreeCopy, TwentyNineLevelsFitAndThirtyDoNot) {
    // C:\V has 4 characters and each level adds 2: level 29 gives 62, which fits, and level 30
    // gives 64, which does not. The source, at 62 for 30 levels, stays within the limit, so the
    // line names the target.
    std::string rel;
    std::string dos_rel;
    for (int level = 0; level < 28; ++level) {
        rel += "/L";
        dos_rel += "\\L";
    }
    file("src" + rel + "/F", "28");
    dir("src" + rel + "/L");
    EXPECT_EQ(instt::CopyDirector("A:", "C:\\V"), 1);
    EXPECT_EQ(read_host(path("dst/V" + rel + "/F")), "28");
    EXPECT_TRUE(std::filesystem::is_directory(path("dst/V" + rel + "/L")));
    dir("src" + rel + "/L/L");
    EXPECT_EQ(instt::CopyDirector("A:", "C:\\V"), 0);
    // Thirty levels are too many for the walk's stack as well; this line shows that the path's
    // length is checked first.
    EXPECT_EQ(stdout_text(), "Path too long: <C:\\V" + dos_rel + "\\L\\L>!\r\n");
}

TEST_F(TreeCopy, TargetInsideTheSourceIsNotCopiedIntoItself) {
    file("src/F", "f");
    file("src/DATA/G", "g");
    // The walk reaches DATA after the target has been made inside it. Following VELK there would
    // copy the copy, one level deeper each time.
    EXPECT_EQ(copy_tree("A:\\DATA\\VELK"), 1);
    const Tree copied = read_tree(path("src/DATA/VELK"));
    const Tree expected{{"F", "f"}, {"DATA/", ""}, {"DATA/G", "g"}};
    EXPECT_EQ(copied, expected);
    // A second run over the grown tree still leaves the target alone.
    EXPECT_EQ(copy_tree("a:\\data\\.\\velk"), 1);
    EXPECT_EQ(read_tree(path("src/DATA/VELK")), expected);
}

struct ShortReadCase {
    const char* name;
    // The real length of the source on the host.
    size_t file_bytes;
    // The length handed to copy(), as a directory listing would give it; the cases make it differ
    // from the real one in both directions.
    int32_t listed_size;
    int result;
    size_t target_bytes;  // what the target holds afterwards: only bytes that were read
};

std::ostream& operator<<(std::ostream& os, const ShortReadCase& c) {
    return os << c.name;
}

class FileCopy : public DiskTest, public ::testing::WithParamInterface<ShortReadCase> {};

TEST_P(FileCopy, WritesOnlyWhatWasRead) {
    const auto& c = GetParam();
    std::string contents;
    // 4096 is not a multiple of 26, so the second block starts at 'o' instead of 'a', and a block
    // written twice or out of place would show.
    for (size_t i = 0; i < c.file_bytes; ++i) contents += static_cast<char>('a' + i % 26);
    file("src/F", contents);
    mount('A', {"src"});
    mount('C', {"dst"});
    EXPECT_EQ(instt::copy("A:\\F", "C:\\F", c.listed_size), c.result);
    // With 5,000 bytes listed as 8,192, the first block of 4,096 is written, the second read gets
    // only 904 bytes, and none of those may reach the target.
    EXPECT_EQ(read_host(path("dst/F")), contents.substr(0, c.target_bytes));
    EXPECT_EQ(stdout_text(), c.result ? "" : "Read data error !\r\n");
}

// A file longer than listed is no error: the copy stops at the listed size. In the last case 4,096
// bytes leave a rest of 905 to read where only 904 exist.
INSTANTIATE_TEST_SUITE_P(Sizes, FileCopy,
                         ::testing::Values(ShortReadCase{"Empty", 0, 0, 1, 0},
                                           ShortReadCase{"TwoWholeBlocks", 8192, 8192, 1, 8192},
                                           ShortReadCase{"BlockAndOneByte", 4097, 4097, 1, 4097},
                                           ShortReadCase{"LongerThanListedCopiesTheListedSize",
                                                         5000, 100, 1, 100},
                                           ShortReadCase{"ShortFirstBlock", 100, 5000, 0, 0},
                                           ShortReadCase{"ShortSecondBlock", 5000, 8192, 0, 4096},
                                           ShortReadCase{"ShortRest", 5000, 5001, 0, 4096}));

TEST_F(DiskTest, FileCopyOfAMissingSourceReportsTheOpen) {
    mount('A', {"src"});
    mount('C', {"dst"});
    EXPECT_EQ(instt::copy("A:\\NONE", "C:\\NONE", 10), 0);
    EXPECT_EQ(stdout_text(), "File open error !\r\nProgram abort !\r\n");
    // The source must be opened before the target is created, or a failed copy would leave an
    // empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path("dst/NONE")));
}

}  // namespace
}  // namespace install_test
