/*
 * Builds one host directory with awkward entries, mounts it as drive D, and checks what findfirst
 * and findnext report for it. A search starts with findfirst, which fills a FindRecord, and
 * findnext then continues from that same record until it returns a nonzero result. The tests
 * compare names, attributes and sizes, then error codes, searches running at the same time, and
 * whether a listed alias can be opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos_fixture.h"
#include "runtime/streams.h"

namespace pc::dos::test {
namespace {

using runtime::Stream;

namespace fs = std::filesystem;

struct Found {
    std::string name;
    uint8_t attrib;
    uint32_t size;
    bool operator==(const Found&) const = default;
};

// Lets a failed comparison print readable entries. The attribute is widened to int because a
// uint8_t would print as a character.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.name << "/" << int{f.attrib} << "/" << f.size;
}

class DosSearch : public HostTree {
  protected:
    void SetUp() override {
        HostTree::SetUp();
        // The contents matter by length: "12345" is what makes ZETA.TXT report size 5 below.
        file("d/zeta.txt", "12345");
        file("d/ALPHA.DAT", "1");
        file("d/Makefile", "");
        file("d/.hidden", "hh");
        file("d/Long File Name.text", "abc");
        file("d/locked.txt", "ro");
        ::chmod(path("d/locked.txt").c_str(), 0444);
        dir("d/SUB/DEEP");
        file("d/SUB/INNER.TXT", "inner");
        dir("d/.git");
        // The target is relative to d, so it leads to elsewhere beside the mounted directory,
        // which puts it outside drive D.
        fs::create_directory_symlink("../elsewhere", path("d/OUT"));
        dir("elsewhere");
        ::mkfifo(path("d/PIPE").c_str(), 0644);
        mount(dos, 'D', "d");
    }

    // Runs a search to its end and returns the entries in the order they came, so comparing the
    // vectors checks the order too. Any error from findfirst gives an empty list; codes are
    // checked separately in the Errors test.
    std::vector<Found> list(std::string_view pattern, int attrib) {
        std::vector<Found> found;
        FindRecord record;
        for (int r = dos.findfirst(pattern, &record, attrib); r == 0; r = dos.findnext(&record)) {
            // The longest 8.3 name is 8 + 1 + 3 = 12 characters, so index 12 is the last place its
            // terminator can be.
            EXPECT_EQ(record.name[12], '\0');
            EXPECT_LE(std::strlen(record.name), 12u);
            found.push_back({record.name, record.attrib, record.size});
        }
        return found;
    }

    // Must stay ahead of streams, which is constructed from it.
    Dos dos;
    runtime::Streams streams{dos};
};

constexpr uint8_t kFile = kArchive;

// Directories and hidden entries appear only when their bit is in the search attribute, while
// read-only and archive files appear even for 0. GIT~1 carries both bits, so kDirectory alone
// leaves it out. The pipe is in none of the expected lists.
TEST_F(DosSearch, AttributeFilterAndPatterns) {
    const Found alpha{"ALPHA.DAT", kFile, 1};
    const Found locked{"LOCKED.TXT", kFile | kReadOnly, 2};
    const Found longname{"LONGFI~1.TEX", kFile, 3};
    const Found makefile{"MAKEFILE", kFile, 0};
    const Found sub{"SUB", kDirectory, 0};
    const Found zeta{"ZETA.TXT", kFile, 5};
    const Found hidden{"HIDDEN~1", kFile | kHidden, 2};
    const Found git{"GIT~1", kDirectory | kHidden, 0};
    const Found dot{".", kDirectory, 0};
    const Found dotdot{"..", kDirectory, 0};
    const Found inner{"INNER.TXT", kFile, 5};
    const Found deep{"DEEP", kDirectory, 0};
    // A link out of the disk: listed, as a file that does not open.
    const Found out{"OUT", kFile, 0};

    struct Case {
        const char* pattern;
        int attrib;
        std::vector<Found> expected;  // sorted by name, "." and ".." first
    };
    // "D:\\*" has no extension part and so finds only names without one. The root lists no "." or
    // "..", but a subdirectory does, and only when directories are asked for.
    const std::vector<Case> cases = {
        {"D:\\*.*", kDirectory, {alpha, locked, longname, makefile, out, sub, zeta}},
        {"D:\\*.*", 0, {alpha, locked, longname, makefile, out, zeta}},
        {"D:\\*.*", kReadOnly | kArchive, {alpha, locked, longname, makefile, out, zeta}},
        {"D:\\*.*",
         kDirectory | kHidden,
         {alpha, git, hidden, locked, longname, makefile, out, sub, zeta}},
        {"D:\\*", kDirectory, {makefile, out, sub}},
        {"D:\\*.TXT", kDirectory, {locked, zeta}},
        {"d:/z*.*", 0, {zeta}},
        {"D:\\ALPHA.DAT", 0, {alpha}},
        {"D:\\SUB", 0, {}},
        {"D:\\SUB", kDirectory, {sub}},
        {"D:\\NOPE.*", kDirectory, {}},
        {"D:\\SUB\\*.*", kDirectory, {dot, dotdot, deep, inner}},
        {"D:\\SUB\\*.*", 0, {inner}},
        {"D:\\SUB\\*.TXT", kDirectory, {inner}},
        {"D:\\SUB\\DEEP\\*.*", kDirectory, {dot, dotdot}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list(c.pattern, c.attrib), c.expected) << c.pattern << " attrib " << c.attrib;
    }
}

// A call returns the negated code while last_error keeps it positive. An existing directory with
// no match gives kFileNotFound; a directory that cannot be reached, including one behind the link
// OUT, gives kPathNotFound.
TEST_F(DosSearch, Errors) {
    FindRecord record;
    EXPECT_EQ(dos.findfirst("D:\\NOPE.*", &record, kDirectory), -kFileNotFound);
    EXPECT_EQ(dos.last_error(), kFileNotFound);
    EXPECT_EQ(dos.findfirst("D:\\MISSING\\*.*", &record, kDirectory), -kPathNotFound);
    EXPECT_EQ(dos.last_error(), kPathNotFound);
    EXPECT_EQ(dos.findfirst("D:\\OUT\\*.*", &record, kDirectory), -kPathNotFound);
    EXPECT_EQ(dos.last_error(), kPathNotFound);
    EXPECT_EQ(dos.findfirst("Q:\\*.*", &record, kDirectory), -kInvalidDrive);
    EXPECT_EQ(dos.last_error(), kInvalidDrive);

    ASSERT_EQ(dos.findfirst("D:\\ZETA.TXT", &record, 0), 0);
    EXPECT_EQ(dos.findnext(&record), -kNoMoreFiles);
    EXPECT_EQ(dos.last_error(), kNoMoreFiles);
    EXPECT_EQ(dos.findnext(&record), -kNoMoreFiles);  // and stays at the end

    // A record that no findfirst has filled must act like a finished search.
    FindRecord never_started;
    EXPECT_EQ(dos.findnext(&never_started), -kNoMoreFiles);
}

TEST_F(DosSearch, InterleavedSearchesKeepTheirOwnPlace) {
    FindRecord outer;
    FindRecord inner;
    ASSERT_EQ(dos.findfirst("D:\\*.*", &outer, kDirectory), 0);
    EXPECT_STREQ(outer.name, "ALPHA.DAT");
    ASSERT_EQ(dos.findfirst("D:\\SUB\\*.*", &inner, kDirectory), 0);
    EXPECT_STREQ(inner.name, ".");
    // Starting the inner search must not move the outer one: it goes on from ALPHA.DAT to the next
    // name in order.
    ASSERT_EQ(dos.findnext(&outer), 0);
    EXPECT_STREQ(outer.name, "LOCKED.TXT");
    ASSERT_EQ(dos.findnext(&inner), 0);
    EXPECT_STREQ(inner.name, "..");

    // Searches abandoned midway do not pile up or disturb a live one.
    for (int i = 0; i < 100; ++i) {
        FindRecord abandoned;
        ASSERT_EQ(dos.findfirst("D:\\*.*", &abandoned, kDirectory), 0);
    }
    FindRecord fresh;
    ASSERT_EQ(dos.findfirst("D:\\Z*.*", &fresh, 0), 0);
    EXPECT_STREQ(fresh.name, "ZETA.TXT");
}

TEST_F(DosSearch, ListingIsStableAndAliasesOpen) {
    const auto first = list("D:\\*.*", kDirectory | kHidden);
    EXPECT_EQ(list("D:\\*.*", kDirectory | kHidden), first);

    // Has its own name tables, so the alias must follow from the directory's contents and not from
    // earlier listings.
    Dos other;  // another run sees the same names
    mount(other, 'D', "d");
    FindRecord record;
    ASSERT_EQ(other.findfirst("D:\\LONG*.*", &record, 0), 0);
    EXPECT_STREQ(record.name, "LONGFI~1.TEX");

    Stream* s = streams.fopen("D:\\LONGFI~1.TEX", "rb");
    ASSERT_NE(s, nullptr);
    char text[3];
    // Asks for one item of 3 bytes, so success is 1, not 3. The buffer has no terminator, hence
    // the explicit length below.
    EXPECT_EQ(streams.fread(text, 3, 1, s), 1u);
    EXPECT_EQ(std::string(text, 3), "abc");
    streams.fclose(s);
}

TEST_F(DosSearch, SizeAbove4GiBClamps) {
    { std::ofstream big(path("d/BIG.BIN"), std::ios::binary); }
    // The low 32 bits of this size are just 10, so plain truncation would report a tiny file
    // instead of the largest value the field holds.
    fs::resize_file(path("d/BIG.BIN"), (uintmax_t{1} << 32) + 10);  // sparse
    FindRecord record;
    ASSERT_EQ(dos.findfirst("D:\\BIG.BIN", &record, 0), 0);
    EXPECT_EQ(record.size, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace pc::dos::test
