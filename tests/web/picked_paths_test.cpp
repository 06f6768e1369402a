// What a person picks in the page as DOS paths: names made short as a mounted host directory's,
// each folder on its own; paths that would leave the picked folder refused.
#include "web/picked_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace pc::host {
namespace {

using Paths = std::vector<std::string>;

TEST(PickedPaths, NamesBecomeShortNamesFolderByFolder) {
    struct Case {
        const char* what;
        // A trailing slash marks a folder picked by itself and stays in the result: "data/" gives
        // "DATA/".
        Paths picked, dos;
    };
    // Results are compared by position, so each dos list follows the order of picked. The euro
    // sign is not in code page 437, so its name becomes an underscore with an alias, _~1.TXT,
    // while é only turns into É.
    const Case cases[] = {
        {"short names in upper case",
         {"setup.exe", "data/", "data/a.dat"},
         {"SETUP.EXE", "DATA/", "DATA/A.DAT"}},
        {"a long name an alias, its folder's too",
         {"Read me.txt", "Game Data/levels.dat", "Game Data/1.map"},
         {"README~1.TXT", "GAMEDA~1/LEVELS.DAT", "GAMEDA~1/1.MAP"}},
        {"names equal but for case: the second an alias", {"a.txt", "A.TXT"}, {"A~1.TXT", "A.TXT"}},
        {"aliases counted in each folder",
         {"x/long name1", "y/long name2"},
         {"X/LONGNA~1", "Y/LONGNA~1"}},
        {"a folder named again by its files",
         {"disk1/", "disk1/install.exe"},
         {"DISK1/", "DISK1/INSTALL.EXE"}},
        {"names in code page 437 under their letters, in UTF-8 as picked",
         {"caf\xc3\xa9.txt", "sp\xc3\xa4l/\xe2\x82\xac.txt"},
         {"CAF\xc3\x89.TXT", "SP\xc3\x84L/_~1.TXT"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        const auto got = dos_paths_of(c.picked);
        // The message is evaluated only on failure, when the variant holds the error, so
        // std::get<1> cannot throw here.
        ASSERT_TRUE(std::holds_alternative<Paths>(got)) << c.what << ": " << std::get<1>(got);
        EXPECT_EQ(std::get<Paths>(got), c.dos) << c.what;
    }
}

TEST(PickedPaths, PathsOutsideTheFolderAreRefusedByName) {
    struct Case {
        Paths picked;
        const char* error;
    };
    // One bad path refuses the whole pick, even after a good one such as ok.txt. Empty and "."
    // parts are refused too, though a//b and ./a would stay inside; for the empty path the message
    // starts with its space.
    const Case cases[] = {
        {{"ok.txt", "../x"}, "../x leads outside its folder"},
        {{"game/../../x"}, "game/../../x leads outside its folder"},
        {{"/etc/passwd"}, "/etc/passwd is an absolute path"},
        {{"C:/AUTOEXEC.BAT"}, "C:/AUTOEXEC.BAT names a drive"},
        {{"a//b"}, "a//b leads outside its folder"},
        {{"./a"}, "./a leads outside its folder"},
        {{""}, " leads outside its folder"},
        {{"game", "game/x"}, "game is a file and a folder"},
    };
    for (const Case& c : cases) {
        const auto got = dos_paths_of(c.picked);
        // The last path labels the case, so picked must not be empty.
        ASSERT_TRUE(std::holds_alternative<std::string>(got)) << c.picked.back();
        EXPECT_EQ(std::get<std::string>(got), c.error);
    }
}

}  // namespace
}  // namespace pc::host
