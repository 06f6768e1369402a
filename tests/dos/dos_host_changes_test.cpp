// A mounted directory that changes on the host while a program runs: every DOS call sees the
// host as it is at that call, whatever the calls before it looked at. Each test runs with the
// listings kept while the folders have just been made (so a change may fall in the same
// timestamp tick as the listing read before it), kept with the folders' times set back an hour
// (so each kept listing is trusted for as long as its folder's stamp holds), and with none kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dos/dos.h"
#include "dos_fixture.h"
#include "hostdisk/host_directory_disk.h"
#include "runtime/streams.h"
#include "support/dos_files.h"

namespace pc::dos::test {
namespace {

using runtime::Stream;

namespace fs = std::filesystem;

struct Listings {
    // Becomes the last part of the test's name, so it must be unique among the values and made of
    // letters, digits or underscores.
    const char* name;
    KeptListings kept;
    bool set_back;  // the folders' modification times an hour back
};

// Holds one Dos for the whole test while the tree below it is made anew, possibly several times.
class DosHostChanges : public HostTree, public ::testing::WithParamInterface<Listings> {
  protected:
    // May run more than once in a test. The Dos object then stays, and the new disk is mounted as
    // C: in place of the one before.
    void SetUp() override {
        HostTree::SetUp();
        file("c/README.TXT", "readme");
        file("c/GAME/LEVELS/L1.DAT", "one");
        file("c/GAME/longfilename.dat", "long");
        // Lies beside the mounted folder, not in it. Its contents differ from those of the L1.DAT
        // inside, so a read that leaves the mount shows at once.
        file("outside/L1.DAT", "secret");
        if (GetParam().set_back) {
            const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
            // Done after the files are made, because making an entry sets its folder's time to the
            // present again.
            for (const char* d : {"c", "c/GAME", "c/GAME/LEVELS"}) {
                fs::last_write_time(path(d), an_hour_ago);
            }
        }
        // The disk is made here by hand, as the fixture's mount() has no way to say how listings
        // are kept. The result holds either the disk or something else, and get_if gives null for
        // the latter.
        auto opened = HostDirectoryDisk::at(path("c"), false, GetParam().kept);
        auto* disk = std::get_if<std::unique_ptr<HostDirectoryDisk>>(&opened);
        ASSERT_NE(disk, nullptr);
        ASSERT_FALSE(dos.mount_disk('C', std::move(*disk)).has_value());
    }

    // The contents of a DOS file, or nothing when it does not open.
    std::optional<std::string> read_dos(const char* dos_path) {
        return pc::test::read_dos(streams, dos_path);
    }

    // True only if the data was written and the close succeeded.
    bool write_dos(const char* dos_path, const std::string& contents) {
        Stream* s = streams.fopen(dos_path, "wb");
        if (s == nullptr) return false;
        const bool written =
            streams.fwrite(contents.data(), 1, contents.size(), s) == contents.size();
        // The close comes first in the condition, so the stream is closed even after a short
        // write. It has to be checked too, since gathered bytes may fail to reach the host only
        // then.
        return streams.fclose(s) == 0 && written;
    }

    Dos dos;
    runtime::Streams streams{dos};
};

TEST_P(DosHostChanges, EveryCallSeesTheHostAsItIsNow) {
    struct Expect {
        const char* dos_path;
        std::optional<std::string> contents;  // nothing: must not open
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Expect> after;
    };
    // Each change runs after the program has already looked at the paths listed with it, so an
    // answer remembered from before would be wrong afterwards. Most rows also name something that
    // should still be found, which shows that old knowledge is not simply replaced by errors.
    const std::vector<Case> cases = {
        {"a file made on the host",
         [this] { file("c/GAME/NEW.DAT", "new"); },
         {{"C:\\GAME\\NEW.DAT", "new"}}},
        {"a file removed on the host",
         [this] { fs::remove(path("c/GAME/LEVELS/L1.DAT")); },
         {{"C:\\GAME\\LEVELS\\L1.DAT", std::nullopt}}},
        {"a directory renamed",
         [this] { fs::rename(path("c/GAME"), path("c/PLAY")); },
         {{"C:\\GAME\\LEVELS\\L1.DAT", std::nullopt}, {"C:\\PLAY\\LEVELS\\L1.DAT", "one"}}},
        {"a directory renamed and another made under its old name",
         [this] {
             fs::rename(path("c/GAME"), path("c/OLD"));
             // The old path is valid again but leads to another folder. "two" can only come from
             // the new one, while "one" must now be found under OLD.
             file("c/GAME/LEVELS/L1.DAT", "two");
         },
         {{"C:\\GAME\\LEVELS\\L1.DAT", "two"}, {"C:\\OLD\\LEVELS\\L1.DAT", "one"}}},
        {"a deep directory replaced by a link out of the mount",
         [this] {
             fs::remove_all(path("c/GAME/LEVELS"));
             // The link's target is taken from the folder that holds it: from c/GAME, two levels
             // up is the top of the tree, where outside lies.
             fs::create_directory_symlink("../../outside", path("c/GAME/LEVELS"));
         },
         {{"C:\\GAME\\LEVELS\\L1.DAT", std::nullopt}, {"C:\\README.TXT", "readme"}}},
        {"a host name equal to an alias handed out: the alias stays its file's",
         [this] { file("c/GAME/LONGFI~1.DAT", "real"); },
         {{"C:\\GAME\\LONGFI~1.DAT", "long"}, {"C:\\GAME\\LONGFI~2.DAT", "real"}}},
        {"a sibling that sorts before it comes: the alias stays its file's",
         [this] { file("c/GAME/longfilea.dat", "a"); },
         {{"C:\\GAME\\LONGFI~1.DAT", "long"}, {"C:\\GAME\\LONGFI~2.DAT", "a"}}},
        {"a file the program made, removed on the host",
         [this] {
             // A failed ASSERT leaves only this lambda, not the test, so the checks after the
             // change still run.
             ASSERT_TRUE(write_dos("C:\\GAME\\MINE.DAT", "mine"));
             ASSERT_EQ(read_dos("C:\\GAME\\MINE.DAT"), "mine");
             fs::remove(path("c/GAME/MINE.DAT"));
         },
         {{"C:\\GAME\\MINE.DAT", std::nullopt}}},
        {"a file removed after a search listed it",
         [this] {
             file("c/GAME/LEVELS/L0.DAT", "zero");  // what was known of it goes
             FindRecord record{};
             // The search reads the folder while L1.DAT is there and L2.DAT is not, so a listing
             // kept from it is wrong in both ways after the next two lines.
             ASSERT_EQ(dos.findfirst("C:\\GAME\\LEVELS\\*.*", &record, kDirectory), 0);
             fs::remove(path("c/GAME/LEVELS/L1.DAT"));
             file("c/GAME/LEVELS/L2.DAT", "two");
         },
         {{"C:\\GAME\\LEVELS\\L1.DAT", std::nullopt},
          {"C:\\GAME\\LEVELS\\L2.DAT", "two"},
          {"C:\\GAME\\LEVELS\\L0.DAT", "zero"}}},
        {"a change behind more notices than one read of them takes",
         [this] {
             // All these changes are in LEVELS, and the one that the test asks about comes last
             // and in another folder. Stopping after a first batch of notices would miss it.
             for (int i = 0; i < 1000; ++i) {
                 file("c/GAME/LEVELS/MANY" + std::to_string(i) + ".DAT", "");
             }
             file("c/NEW.TXT", "new");
         },
         {{"C:\\NEW.TXT", "new"}}},
        {"a file made on the host just after the program made one beside it",
         [this] {
             ASSERT_TRUE(write_dos("C:\\GAME\\MINE.DAT", "mine"));
             file("c/GAME/THEIRS.DAT", "theirs");
             file("c/GAME/Other.dat", "other");
         },
         {{"C:\\GAME\\THEIRS.DAT", "theirs"}, {"C:\\GAME\\OTHER.DAT", "other"}}},
        {"a file replaced on the host by one of another case just after the program made one",
         [this] {
             ASSERT_TRUE(write_dos("C:\\GAME\\MINE.DAT", "mine"));
             fs::remove(path("c/GAME/MINE.DAT"));
             file("c/GAME/mine.dat", "theirs");
             // The name asked for now belongs to mine.dat on the host, no longer to the MINE.DAT
             // that the program made. Reading back "mine again" shows that writing and reading
             // agree on the file.
             ASSERT_TRUE(write_dos("C:\\GAME\\MINE.DAT", "mine again"));
         },
         {{"C:\\GAME\\MINE.DAT", "mine again"}}},
        {"a directory the program made, filled on the host",
         [this] {
             ASSERT_EQ(dos.mkdir("C:\\GAME\\SAVES"), 0);
             // The miss comes first on purpose: a new, empty folder invites remembering that
             // nothing is in it, and the host then fills it.
             ASSERT_EQ(read_dos("C:\\GAME\\SAVES\\S1.SAV"), std::nullopt);
             file("c/GAME/SAVES/S1.SAV", "save");
         },
         {{"C:\\GAME\\SAVES\\S1.SAV", "save"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases change the tree in ways that would disturb the next one, so each starts from a new
        // tree. The Dos object and its streams are carried over.
        TearDown();
        SetUp();
        // Look at everything first, so that what the calls before knew is in play.
        for (const Expect& e : c.after) read_dos(e.dos_path);
        // Also confirms that the fresh tree is the one mounted, before anything is changed in it.
        EXPECT_EQ(read_dos("C:\\GAME\\LEVELS\\L1.DAT"), "one");
        c.change();
        for (const Expect& e : c.after) EXPECT_EQ(read_dos(e.dos_path), e.contents) << e.dos_path;
    }
}

// An alias stays its file's while siblings come and go: one that sorts before it goes and comes
// back, and the alias it had stays free for it meanwhile.
TEST_P(DosHostChanges, AnAliasStaysItsFilesWhenASiblingGoesAndComes) {
    file("c/GAME/longfilea.dat", "a");
    // The first look at the folder hands out aliases in order of host names. "longfilea.dat" sorts
    // before "longfilename.dat", so it gets ~1 and the other ~2, though it was made later.
    ASSERT_EQ(read_dos("C:\\GAME\\LONGFI~1.DAT"), "a");
    ASSERT_EQ(read_dos("C:\\GAME\\LONGFI~2.DAT"), "long");
    fs::remove(path("c/GAME/longfilea.dat"));
    EXPECT_EQ(read_dos("C:\\GAME\\LONGFI~2.DAT"), "long");
    EXPECT_EQ(read_dos("C:\\GAME\\LONGFI~1.DAT"), std::nullopt);
    FindRecord record{};
    // The search must agree with the opens: it gives the remaining file as ~2 and does not number
    // it anew from ~1.
    ASSERT_EQ(dos.findfirst("C:\\GAME\\LONGFI*.*", &record, 0), 0);
    EXPECT_STREQ(record.name, "LONGFI~2.DAT");
    file("c/GAME/longfilea.dat", "back");
    EXPECT_EQ(read_dos("C:\\GAME\\LONGFI~1.DAT"), "back");
    EXPECT_EQ(read_dos("C:\\GAME\\LONGFI~2.DAT"), "long");
}

TEST_P(DosHostChanges, NothingIsMadeThroughALinkThatLeavesTheMount) {
    // Makes the folder known as a real one before a link takes its place.
    ASSERT_EQ(read_dos("C:\\GAME\\LEVELS\\L1.DAT"), "one");
    fs::remove_all(path("c/GAME/LEVELS"));
    fs::create_directory_symlink("../../outside", path("c/GAME/LEVELS"));
    EXPECT_FALSE(write_dos("C:\\GAME\\LEVELS\\NEW.DAT", "new"));
    EXPECT_EQ(dos.mkdir("C:\\GAME\\LEVELS\\SUB"), -kPathNotFound);
    // The host is checked as well, because an error returned to the program would not rule out
    // that something was made first.
    EXPECT_FALSE(fs::exists(path("outside/NEW.DAT")));
    EXPECT_FALSE(fs::exists(path("outside/SUB")));
}

// The descriptors of this process that lead to `dir` or below it.
std::vector<fs::path> descriptors_under(const fs::path& dir) {
    std::vector<fs::path> found;
    // The links under /proc name resolved paths, so the folder's path must be resolved too, or a
    // link in the temporary path would hide every match.
    const std::string top = fs::canonical(dir).string();
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With an error code a descriptor that cannot be read does not throw. It yields an empty
        // path, which matches nothing.
        const std::string target = fs::read_symlink(entry.path(), ec).string();
        // The added slash keeps a neighbour such as "c1" from counting as being below "c".
        if (target == top || target.starts_with(top + "/")) found.emplace_back(target);
    }
    return found;
}

TEST_P(DosHostChanges, AFolderReplacedWhileNothingIsHeldIsTheNewOne) {
    ASSERT_EQ(read_dos("C:\\GAME\\LEVELS\\L1.DAT"), "one");
    ASSERT_FALSE(descriptors_under(path("c")).empty());  // the mount root, while in use
    // Lets go of the descriptors that hold the mounted folder. A held one would follow the folder
    // through the rename below and go on showing the first disk.
    dos.release_disks();
    EXPECT_EQ(descriptors_under(path("c")), std::vector<fs::path>{});
    // What a person does at a prompt: the medium out, another in at the same place.
    fs::rename(path("c"), path("c1"));
    file("c/GAME/LEVELS/L1.DAT", "disk two");
    EXPECT_EQ(read_dos("C:\\GAME\\LEVELS\\L1.DAT"), "disk two");
    EXPECT_EQ(read_dos("C:\\README.TXT"), std::nullopt);
    dos.release_disks();
    fs::rename(path("c"), path("c2"));  // out, and none in
    EXPECT_EQ(read_dos("C:\\README.TXT"), std::nullopt);
    // The whole folder is gone, which is reported as a drive that is not ready and not as a
    // missing file.
    EXPECT_EQ(dos.last_error(), kNotReady);
    fs::rename(path("c1"), path("c"));
    // No release comes before this: after a failed call the drive must find the folder by itself
    // once it is back.
    EXPECT_EQ(read_dos("C:\\README.TXT"), "readme");
}

TEST_P(DosHostChanges, LinksThatLeaveTheMountAreListedAndDoNotOpen) {
    // Absolute, relative and folder links that lead out, one that leads nowhere, and one that
    // stays inside the mount. Only the last may be followed.
    fs::create_symlink(path("outside/L1.DAT"), path("c/GAME/ABSOLUTE.DAT"));
    fs::create_symlink("../../outside/L1.DAT", path("c/GAME/RELATIVE.DAT"));
    fs::create_directory_symlink("../../outside", path("c/GAME/OUTDIR"));
    fs::create_symlink("NOWHERE.DAT", path("c/GAME/DANGLING.DAT"));
    fs::create_symlink("LEVELS/L1.DAT", path("c/GAME/INSIDE.DAT"));
    std::vector<std::string> listed;
    FindRecord record{};
    for (int r = dos.findfirst("C:\\GAME\\*.*", &record, kDirectory); r == 0;
         r = dos.findnext(&record)) {
        // Picks out the links that are not followed: they appear as plain files of size 0, even
        // the one to a folder. INSIDE.DAT is left out because it shows the 3 bytes of its target.
        if (record.attrib == kArchive && record.size == 0) listed.emplace_back(record.name);
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"ABSOLUTE.DAT", "DANGLING.DAT", "OUTDIR", "RELATIVE.DAT"}));
    for (const char* name : {"ABSOLUTE.DAT", "RELATIVE.DAT", "OUTDIR", "DANGLING.DAT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dos.open((std::string("C:\\GAME\\") + name).c_str(), 0), -kAccessDenied);
        // Create would empty an existing file, so following a link here would destroy data
        // outside. The check of outside/L1.DAT at the end covers that.
        EXPECT_EQ(dos.create((std::string("C:\\GAME\\") + name).c_str()), -kAccessDenied);
    }
    EXPECT_EQ(read_dos("C:\\GAME\\INSIDE.DAT"), "one");
    EXPECT_EQ(read_host("outside/L1.DAT"), "secret");
}

TEST_P(DosHostChanges, ADirectoryRenamedOnTheHostIsFoundUnderANewAlias) {
    file("c/GAME/longdirectory/F.DAT", "f");
    ASSERT_EQ(read_dos("C:\\GAME\\LONGDI~1\\F.DAT"), "f");
    // Another host name: the old alias stays the old name's, which is gone, and names nothing.
    fs::rename(path("c/GAME/longdirectory"), path("c/GAME/longdirectorz"));
    EXPECT_EQ(read_dos("C:\\GAME\\LONGDI~1\\F.DAT"), std::nullopt);
    // A write must fail as well: the old alias neither leads to the renamed folder nor causes a
    // new one to be made under that name.
    EXPECT_FALSE(write_dos("C:\\GAME\\LONGDI~1\\G.DAT", "g"));
    EXPECT_EQ(read_dos("C:\\GAME\\LONGDI~2\\F.DAT"), "f");
    EXPECT_TRUE(write_dos("C:\\GAME\\LONGDI~2\\G.DAT", "g"));
    // Read by its host name, which proves that the new alias leads to the renamed folder itself.
    EXPECT_EQ(read_host("c/GAME/longdirectorz/G.DAT"), "g");
    // Renamed back, it has its first alias again.
    fs::rename(path("c/GAME/longdirectorz"), path("c/GAME/longdirectory"));
    EXPECT_EQ(read_dos("C:\\GAME\\LONGDI~1\\G.DAT"), "g");
}

TEST_P(DosHostChanges, FilesAndDirectoriesAreMadeWhereThePathLeadsNow) {
    // Makes the program use the folder first, so that whatever it remembers of it is in play.
    ASSERT_TRUE(write_dos("C:\\GAME\\LEVELS\\A.DAT", "a"));
    // The same folder lives on as OLD. Anything that still held it, and not the path, would put
    // B.DAT and SUB there.
    fs::rename(path("c/GAME/LEVELS"), path("c/GAME/OLD"));
    dir("c/GAME/LEVELS");
    EXPECT_TRUE(write_dos("C:\\GAME\\LEVELS\\B.DAT", "b"));
    EXPECT_EQ(dos.mkdir("C:\\GAME\\LEVELS\\SUB"), 0);
    EXPECT_EQ(read_host("c/GAME/LEVELS/B.DAT"), "b");
    EXPECT_TRUE(fs::is_directory(path("c/GAME/LEVELS/SUB")));
    EXPECT_FALSE(fs::exists(path("c/GAME/OLD/B.DAT")));
    EXPECT_FALSE(fs::exists(path("c/GAME/OLD/SUB")));
}

TEST_P(DosHostChanges, WritePermissionChangesAreSeen) {
    ASSERT_TRUE(write_dos("C:\\GAME\\A.DAT", "a"));
    ::chmod(path("c/GAME").c_str(), 0555);
    // Changing a folder's mode does not alter its modification time, so a kept listing that looks
    // current says nothing about whether writing is still allowed.
    EXPECT_FALSE(write_dos("C:\\GAME\\B.DAT", "b"));
    EXPECT_EQ(dos.last_error(), kAccessDenied);
    EXPECT_EQ(dos.mkdir("C:\\GAME\\SUB"), -kAccessDenied);
    ::chmod(path("c/GAME").c_str(), 0755);
    // The same name that was refused must now work, so the refusal may not be remembered. The
    // restored mode also lets the tree be removed afterwards, as deleting entries needs write
    // permission on their folder.
    EXPECT_TRUE(write_dos("C:\\GAME\\B.DAT", "b"));
    EXPECT_EQ(read_host("c/GAME/B.DAT"), "b");
}

// Runs every test above three times. The last argument builds the suffix of each test's name from
// the value, so a failure tells which way of keeping listings it belongs to.
INSTANTIATE_TEST_SUITE_P(Listings, DosHostChanges,
                         ::testing::Values(Listings{"Kept", KeptListings::checked, false},
                                           Listings{"KeptSettled", KeptListings::checked, true},
                                           Listings{"Unkept", KeptListings::never, false}),
                         [](const auto& listings) { return std::string(listings.param.name); });

}  // namespace
}  // namespace pc::dos::test
