#include <gtest/gtest.h>

#include "dos/dos.h"
#include "dos_fixture.h"
#include "runtime/streams.h"

namespace pc::dos::test {
namespace {

using runtime::Stream;

namespace fs = std::filesystem;

// Drive C on top/c; top/outside lies beside it and must stay out of reach.
class DosPaths : public HostTree {
  protected:
    void SetUp() override {
        HostTree::SetUp();
        file("c/README.TXT", "root readme");
        file("c/config.qmb", "cfg");
        file("c/Game/Level1.dat", "level");
        file("c/Game/LongFileName.data", "long");
        file("c/back\\slash:colon.txt", "odd");
        file("c/DUP.TXT", "upper");
        file("c/dup.txt", "lower");
        file("outside/secret.txt", "secret");
        fs::create_directory_symlink("../outside", path("c/escape"));
        fs::create_directory_symlink("/", path("c/slash"));
        fs::create_symlink("../outside/secret.txt", path("c/leak.txt"));
        fs::create_symlink("../outside/new.txt", path("c/TRAP.TXT"));
        fs::create_directory_symlink("Game", path("c/inside"));
        mount(dos, 'C', "c");
        dos.setdisk(2);
    }

    // The host file a DOS path lands on, relative to top_, or "" if it does not resolve.
    std::string lands_on(std::string_view dos_path) const {
        auto host = dos.host_path(dos_path);
        if (!host) return "";
        return host->lexically_relative(fs::canonical(top_)).generic_string();
    }

    Dos dos;
    runtime::Streams streams{dos};
};

TEST_F(DosPaths, ResolvesCaseSeparatorsDotsAndAliases) {
    struct Case {
        const char* dos_path;
        const char* host;  // "" when it must not resolve
    };
    const Case cases[] = {
        {"C:\\README.TXT", "c/README.TXT"},
        {"c:\\readme.txt", "c/README.TXT"},
        {"C:/Readme.Txt", "c/README.TXT"},
        {"\\README.TXT", "c/README.TXT"},
        {"README.TXT", "c/README.TXT"},
        {"C:\\CONFIG.QMB", "c/config.qmb"},
        {"C:\\GAME\\LEVEL1.DAT", "c/Game/Level1.dat"},
        {"C:\\game/level1.dat", "c/Game/Level1.dat"},
        {"C:\\GAME\\.\\LEVEL1.DAT", "c/Game/Level1.dat"},
        {"C:\\GAME\\..\\README.TXT", "c/README.TXT"},
        {"C:\\GAME\\", "c/Game"},
        {"C:\\", "c"},
        // `..` at the root stays at the root.
        {"C:\\..\\..\\README.TXT", "c/README.TXT"},
        {"C:\\..\\outside\\secret.txt", ""},
        // A non-8.3 host name answers to its alias only (DOS cuts the long name to 8.3).
        {"C:\\GAME\\LONGFI~1.DAT", "c/Game/LongFileName.data"},
        {"C:\\GAME\\LongFileName.data", ""},
        {"C:\\BACK_S~1.TXT", "c/back\\slash:colon.txt"},
        // Equal but for case: both reachable, the upper-case one by its name.
        {"C:\\DUP.TXT", "c/DUP.TXT"},
        {"C:\\DUP~1.TXT", "c/dup.txt"},
        // Links are followed inside the mount, never out of it.
        {"C:\\INSIDE\\LEVEL1.DAT", "c/inside/Level1.dat"},
        {"C:\\INSIDE\\..\\README.TXT", "c/README.TXT"},
        {"C:\\ESCAPE\\SECRET.TXT", ""},
        {"C:\\ESCAPE", ""},
        {"C:\\SLASH\\ETC", ""},
        {"C:\\LEAK.TXT", ""},
        {"C:\\TRAP.TXT", ""},
        {"C:\\NOPE.TXT", ""},
        {"D:\\README.TXT", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lands_on(c.dos_path), c.host) << c.dos_path;
}

TEST_F(DosPaths, ReadsThroughAliasAndRefusesLinksOut) {
    Stream* s = streams.fopen("C:\\BACK_S~1.TXT", "rb");
    ASSERT_NE(s, nullptr);
    char text[4] = {};
    EXPECT_EQ(streams.fread(text, 1, 3, s), 3u);
    EXPECT_EQ(std::string(text), "odd");
    EXPECT_EQ(streams.fclose(s), 0);

    struct Case {
        const char* dos_path;
        const char* mode;
        int error;
    };
    const Case cases[] = {
        // Listed, but not to be opened.
        {"C:\\LEAK.TXT", "rb", kAccessDenied},
        {"C:\\ESCAPE\\SECRET.TXT", "rb", kPathNotFound},
        {"C:\\SLASH\\ETC\\PASSWD", "rb", kPathNotFound},
        // A link out that leads nowhere yet must not be created through.
        {"C:\\TRAP.TXT", "wb", kAccessDenied},
        {"C:\\ESCAPE\\NEW.TXT", "wb", kPathNotFound},
        {"Q:\\README.TXT", "rb", kInvalidDrive},
        {"1:\\README.TXT", "rb", kInvalidDrive},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(streams.fopen(c.dos_path, c.mode), nullptr) << c.dos_path;
        EXPECT_EQ(dos.last_error(), c.error) << c.dos_path;
    }
    EXPECT_FALSE(fs::exists(path("outside/new.txt")));
}

TEST_F(DosPaths, CurrentDirectoryPerDrive) {
    dir("a/SUB");
    file("a/SUB/ON_A.TXT");
    mount(dos, 'A', "a");

    struct Case {
        const char* path;
        int result;
        const char* cwd_c;
        const char* cwd_a;
    };
    const Case cases[] = {
        {"GAME", 0, "\\GAME", "\\"},
        {"..", 0, "\\", "\\"},
        {"..", 0, "\\", "\\"},
        {"c:/game/", 0, "\\GAME", "\\"},
        {"A:SUB", 0, "\\GAME", "\\SUB"},  // another drive's directory, relative to its own
        {"A:..", 0, "\\GAME", "\\"},
        {"\\ESCAPE", -kPathNotFound, "\\GAME", "\\"},
        {"README.TXT", -kPathNotFound, "\\GAME", "\\"},
        {"C:\\NOPE", -kPathNotFound, "\\GAME", "\\"},
        {"", -kPathNotFound, "\\GAME", "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos.chdir(c.path), c.result) << c.path;
        if (c.result != 0) {
            EXPECT_EQ(dos.last_error(), kPathNotFound) << c.path;
        }
        EXPECT_EQ(dos.getcwd('C'), c.cwd_c) << c.path;
        EXPECT_EQ(dos.getcwd('A'), c.cwd_a) << c.path;
    }
    EXPECT_EQ(dos.getdisk(), 2);  // chdir never changes the current drive

    // Relative paths use the current directory of their own drive.
    ASSERT_EQ(dos.chdir("A:\\SUB"), 0);
    EXPECT_EQ(lands_on("LEVEL1.DAT"), "c/Game/Level1.dat");
    EXPECT_EQ(lands_on("..\\README.TXT"), "c/README.TXT");
    EXPECT_EQ(lands_on("A:ON_A.TXT"), "a/SUB/ON_A.TXT");
    dos.setdisk(0);
    EXPECT_EQ(dos.getdisk(), 0);
    EXPECT_EQ(lands_on("ON_A.TXT"), "a/SUB/ON_A.TXT");

    EXPECT_EQ(dos.chdir("Q:\\"), -kInvalidDrive);
    EXPECT_EQ(dos.last_error(), kInvalidDrive);
    dos.setdisk(16);  // not mounted: ignored
    EXPECT_EQ(dos.getdisk(), 0);
}

TEST_F(DosPaths, MountErrors) {
    file("plain.txt");
    EXPECT_TRUE(dos.mount('1', {path("c")}).has_value());
    EXPECT_TRUE(dos.mount('B', {path("plain.txt")}).has_value());
    EXPECT_TRUE(dos.mount('B', {path("c"), path("missing")}).has_value());
    EXPECT_TRUE(dos.mount('B', {}).has_value());
    EXPECT_FALSE(dos.is_mounted('B'));
    EXPECT_EQ(dos.mounted_drives(), std::vector<char>{'C'});
}

}  // namespace
}  // namespace pc::dos::test
