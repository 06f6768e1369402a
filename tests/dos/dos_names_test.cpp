#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/directory_names.h"
#include "dos/names.h"

namespace pc::dos {
namespace {

TEST(DosNames, ValidShortNames) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"README.TXT", true},
        {"readme.txt", true},
        {"A", true},
        {"ABCDEFGH.ABC", true},
        {"ABCDEFGHI", false},
        {"A.ABCD", false},
        {"A.B.C", false},
        {".PROFILE", false},
        {"NAME.", false},
        {"", false},
        {"MY FILE", false},
        {"A\\B", false},
        {"C:X", false},
        {"A*.TXT", false},
        {"~$%&-_@.{}", true},
        {"CAF\x90", true},
        // Code page 437 from 80h up is in names, and nothing below a blank is.
        {"SP\x84L.\xE1\xFF", true},
        {"A\nB", false},
        {"A\x05", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_short_name(c.name), c.valid) << c.name;
}

TEST(DosNames, NamesGivenByAProgramFollowDosRules) {
    struct Case {
        const char* given;
        const char* stored;  // nullptr: not a name
    };
    const Case cases[] = {
        {"velk", "VELK"},
        {"LongFileName.Text", "LONGFILE.TEX"},
        {"config.qmb", "CONFIG.QMB"},
        {"NAME.", "NAME"},
        {"a.b.c", nullptr},
        {".hidden", nullptr},
        {"*.*", nullptr},
        {"FILE?.TXT", nullptr},
        {"with space", nullptr},
        {"", nullptr},
        // DOS's table of capitals: a letter with a capital of its own gets it (84h ä to 8Eh Ä),
        // one without the plain capital (85h à, A0h á to A); the rest stay.
        {"sp\x84l", "SP\x8EL"},
        {"\x85\xA0\x87\x81.\x82\x94\xA4", "AA\x80\x9A.\x90\x99\xA5"},
        {"\xE1\xE5", "\xE1\xE5"},
    };
    for (const Case& c : cases) {
        const auto stored = to_short_name(c.given);
        if (c.stored) {
            EXPECT_EQ(stored, std::string(c.stored)) << c.given;
        } else {
            EXPECT_FALSE(stored.has_value()) << c.given;
        }
    }
}

TEST(DosNames, AliasesForHostNames) {
    struct Case {
        std::vector<std::string> host;  // sorted by byte value
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"LongFileName.txt"}, {"LONGFI~1.TXT"}},
        // Two long names with the same start are told apart by their number.
        {{"longname1.txt", "longname2.txt"}, {"LONGNA~1.TXT", "LONGNA~2.TXT"}},
        // A real entry keeps its name; the alias moves on.
        {{"LONGNA~1.TXT", "longnamefile.txt"}, {"LONGNA~1.TXT", "LONGNA~2.TXT"}},
        // Equal but for case: the first in byte order keeps the name.
        {{"README.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
        // Characters DOS cannot show never appear as they are.
        {{"a\\b:c.t:x"}, {"A_B_C~1.T_X"}},
        {{".profile", ".x.tar.gz"}, {"PROFIL~1", "XTAR~1.GZ"}},
        {{"...", "my file.html"}, {"_~1", "MYFILE~1.HTM"}},
        // A name that is an 8.3 name in code page 437 is shown under it.
        {{"caf\xc3\xa9.txt"}, {"CAF\x90.TXT"}},
        {{"SP\xc3\x84L.TXT", "\xc3\xa0.txt", "\xc3\xa4.txt"}, {"SP\x8EL.TXT", "A.TXT", "\x8E.TXT"}},
        // The others keep what the code page holds of them.
        {{"\xc3\x9cn\xc3\xaf"
          "c\xc3\xb8"
          "d\xc3\xa9"},
         {"\x9ANIC_D~1"}},  // Ünïcødé
        {{"\xe2\x82\xac.txt", "a\nb", "bad\xff\xfe.txt"}, {"_~1.TXT", "A_B~1", "BAD__~1.TXT"}},
        {{std::string(255, 'n')}, {"NNNNNN~1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assign_short_names(c.host), c.expected) << c.host.front();
    }
}

// One directory's names over a run, listing after listing: each keeps its name whatever comes
// and goes beside it, and an alias once handed out names nothing else.
TEST(DosNames, NamesStayWithTheirHostNamesForTheRun) {
    const std::string euro = "x\xe2\x82\xac.txt";      // x€.txt
    const std::string permille = "x\xe2\x80\xb0.txt";  // x‰.txt, before it in byte order
    struct Listing {
        std::vector<std::string> host;  // sorted by byte value
        std::vector<std::string> expected;
    };
    const Listing listings[] = {
        {{euro}, {"X_~1.TXT"}},
        {{permille, euro}, {"X_~2.TXT", "X_~1.TXT"}},
        {{permille}, {"X_~2.TXT"}},
        // A host name equal to an alias handed out does not take it.
        {{"X_~1.TXT", permille}, {"X_~1~1.TXT", "X_~2.TXT"}},
        {{"X_~1.TXT", permille, euro}, {"X_~1~1.TXT", "X_~2.TXT", "X_~1.TXT"}},
        // A name of its own stays too: the one that came second gets the alias.
        {{"readme.txt"}, {"README.TXT"}},
        {{"README.TXT", "readme.txt"}, {"README~1.TXT", "README.TXT"}},
        // A name of its own whose holder has gone is free for the next with that name.
        {{"README.TXT"}, {"README~1.TXT"}},
        {{"Readme.txt"}, {"README.TXT"}},
    };
    DirectoryNames table;
    for (const Listing& l : listings) EXPECT_EQ(table.assign(l.host), l.expected) << l.host.front();
}

TEST(DosNames, ANameTheDiskMadeIsItsEntrysEvenWhereAnAliasWas) {
    DirectoryNames table;
    ASSERT_EQ(table.assign(std::vector<std::string>{"x\xe2\x82\xac.txt"}),
              std::vector<std::string>{"X_~1.TXT"});
    table.claim("X_~1.TXT", "X_~1.TXT");  // the program made X_~1.TXT once x€.txt had gone
    EXPECT_EQ(table.assign(std::vector<std::string>{"X_~1.TXT"}),
              std::vector<std::string>{"X_~1.TXT"});
}

TEST(DosNames, PatternMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "MAKEFILE", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*", "MAKEFILE", true},
        {"*", "README.TXT", false},
        {"*.TXT", "README.TXT", true},
        {"*.txt", "README.TXT", true},
        {"*.TXT", "README.TX", false},
        {"R*.*", "README.TXT", true},
        {"R*.*", "SETUP.15", false},
        {"DISK.DSK", "DISK.DSK", true},
        {"disk.dsk", "DISK.DSK", true},
        {"DISK.DSK", "DISK2.DSK", false},
        // '?' also matches the blank after a shorter name.
        {"DISK?.DSK", "DISK.DSK", true},
        {"DISK?.DSK", "DISK1.DSK", true},
        {"?.*", "AB", false},
        {"SETUP.1?", "SETUP.15", true},
        // Characters after '*' in the same part are ignored, as DOS does.
        {"*X.TXT", "README.TXT", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fields_match(pattern_fields(c.pattern), name_fields(c.name)), c.match)
            << c.pattern << " vs " << c.name;
    }
}

}  // namespace
}  // namespace pc::dos
