#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/names.h"

namespace pc::dos {
namespace {

TEST(DosNames, ValidShortNames) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"README.TXT", true}, {"readme.txt", true}, {"A", true},          {"ABCDEFGH.ABC", true},
        {"ABCDEFGHI", false}, {"A.ABCD", false},    {"A.B.C", false},     {".PROFILE", false},
        {"NAME.", false},     {"", false},          {"MY FILE", false},   {"A\\B", false},
        {"C:X", false},       {"A*.TXT", false},    {"~$%&-_@.{}", true}, {"caf\xc3\xa9", false},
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
        {{"caf\xc3\xa9.txt"}, {"CAF_~1.TXT"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assign_short_names(c.host), c.expected) << c.host.front();
    }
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
