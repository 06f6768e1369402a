// The picture-file tool as a command: build, list and export, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the built mkpicture program through a shell and judges it by its exit code, its printed
// text and the files it leaves. The fixture gives each test its own temporary folder, where
// descriptions and picture files are written byte by byte before the tool is called on them. Three
// outcomes are kept apart: 0 when the work is done, 1 when the input is refused and 2 when the
// command line itself is wrong. Tests that draw text start with the font check, because the glyphs
// come from a console font installed on the host.
const fs::path kFont = "/usr/share/consolefonts/lat1u-14.psf.gz";

class MkpictureTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a missing program is reported once
    // by its path and not as a string of wrong exit codes.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(tool_)) << tool_;
        ASSERT_TRUE(temp_.made());
    }

    // The whole line goes to a shell unquoted, so spaces split arguments. The output holds
    // standard error as well, which lets the tests search for messages without caring which stream
    // carried them.
    test::CommandResult tool(const std::string& arguments) const {
        return test::run_command(tool_.string() + " " + arguments);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the tool is started. Binary mode and std::string keep zero bytes as they are.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string and no error, so callers must compare the
    // result with something that is not empty.
    std::string read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void need_font() const { PC_NEEDS_TOOL(fs::exists(kFont), kFont << " is not installed"); }

    fs::path tool_ = pc::test::built_program("mkpicture");
    pc::test::TempDir temp_{"mkpicture_test"};
    // Initialised from temp_, so it must stay declared after it.
    fs::path dir_ = temp_.path();
};

TEST_F(MkpictureTest, BuildListExportAndBuildAgainFromTheExportedImages) {
    need_font();
    // Label 12 comes before 11, with a comment, a blank line, an indented line and escaped quotes,
    // to show that none of these disturbs the result. Two characters share a tile: "Title" and the
    // unescaped a "b" have five each and need 3 tiles, "On" needs 1.
    write("a.txt", "# sample\nfont " + kFont.string() +
                       "\n0 text \"Title\"\n\n12 text \"On\"\n  11 text \"a \\\"b\\\"\"\n");
    ASSERT_EQ(tool("build " + path("a.txt") + " -o " + path("A.15")).code, 0);
    const std::string a = read("A.15");
    // Table of labels 0-12 (39 bytes), then 3 + 3 + 1 tiles of 30 bytes in label order.
    ASSERT_EQ(a.size(), 39u + 7 * 30);
    // Offsets follow from the sizes: label 0 starts after the 39-byte table, label 11 at 39 + 3 *
    // 30 = 129, label 12 at 129 + 90 = 219. Labels 1 to 10 have table entries but no tiles, and
    // are not listed.
    const test::CommandResult list = tool("list " + path("A.15"));
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.output,
              "label 0: 3 tiles at offset 39, 48 pixels wide\n"
              "label 11: 3 tiles at offset 129, 48 pixels wide\n"
              "label 12: 1 tile at offset 219, 16 pixels wide\n");
    ASSERT_EQ(tool("export " + path("A.15") + " " + path("out")).code, 0);
    // The image paths are relative and the test never changes directory, so this build works only
    // if they are looked up beside b.txt.
    write("b.txt", "0 png out/label_0.png\n11 png out/label_11.png\n12 png out/label_12.png\n");
    ASSERT_EQ(tool("build " + path("b.txt") + " -o " + path("B.15")).code, 0);
    // Export must lose nothing: the images alone, without font or text, give back the same table
    // and the same tile bytes.
    EXPECT_EQ(read("B.15"), a);
    // The text was drawn: label 11's tiles have ink.
    EXPECT_NE(a.substr(129, 90), std::string(90, '\0'));
}

TEST_F(MkpictureTest, ListFlagsAndExportSkipsLabelsWhoseTilesLieOutsideTheBytesRead) {
    // A table entry is three bytes: the tile count, then the offset with its low byte first. Two
    // entries fill bytes 0 to 5, so label 0's tile at 6 follows the table directly.
    std::string file(8000, '\0');
    file[0] = 1;  // label 0: one tile at 6
    file[1] = 6;
    file[3] = 2;  // label 1: two tiles at 7960, the second past 8000
    // 7960 is 31 * 256 + 24, stored as 24 then 31. The first tile ends at 7990, the second would
    // end at 8020.
    file[4] = static_cast<char>(7960 & 0xFF);
    file[5] = static_cast<char>(7960 >> 8);
    write("P.15", file);
    const test::CommandResult list = tool("list " + path("P.15"));
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.output.find("label 0: 1 tile at offset 6, 16 pixels wide\n"), std::string::npos);
    EXPECT_NE(list.output.find("label 1: 2 tiles at offset 7960, 32 pixels wide (tiles lie past"),
              std::string::npos);
    // A label that cannot be exported is reported but is not a failure: the exit code stays 0 and
    // the other label still gets its image.
    const test::CommandResult exported = tool("export " + path("P.15") + " " + path("out"));
    EXPECT_EQ(exported.code, 0);
    EXPECT_TRUE(fs::exists(dir_ / "out" / "label_0.png"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "label_1.png"));
    EXPECT_NE(exported.output.find("label 1 skipped"), std::string::npos);
}

TEST_F(MkpictureTest, RefusesWhatSetupCouldNotRead) {
    need_font();
    const std::string font = "font " + kFont.string() + "\n";
    // 511 characters round up to 256 tiles, one more than allowed. With a 6-byte table they would
    // end at 6 + 7680 = 7686, below 8000, so only the tile count can be the reason for refusal.
    const std::string long_text(511, 'x');  // 256 tiles of two characters
    // 100 tiles, or 3000 bytes. Three such labels after a 12-byte table for labels 0 to 3 end at
    // 9012, while the first two end at 6012 and fit.
    const std::string hundred_tiles(200, 'x');
    struct Case {
        const char* name;
        std::string description;
        const char* message;
    };
    // Several cases sit just past a limit. Label 2666 needs a table of 2667 * 3 = 8001 bytes, one
    // too many. Label 2147483647 still fits an int, but adding one to it would not, and
    // 99999999999 does not fit at all; both must get the ordinary "too high" message.
    const Case cases[] = {
        {"256 tiles", font + "1 text \"" + long_text + "\"\n",
         "label 1 needs 256 tiles; a label holds at most 255"},
        {"past 8000 bytes",
         font + "1 text \"" + hundred_tiles + "\"\n2 text \"" + hundred_tiles + "\"\n3 text \"" +
             hundred_tiles + "\"\n",
         "label 3's tiles would end at byte 9012; setup reads only the first 8000 bytes"},
        {"table past 8000 bytes", font + "2666 text \"x\"\n", "label 2666 is too high"},
        {"empty label", font + "4 text \"\"\n", "label 4 is empty"},
        {"twice", font + "4 text \"a\"\n4 text \"b\"\n", "label 4 is given twice (lines 2 and 3)"},
        // A font's faults are reported at the line that names it, as the font's.
        {"16-row font", "font /usr/share/consolefonts/default8x16.psf.gz\n1 text \"a\"\n",
         "line 1: font /usr/share/consolefonts/default8x16.psf.gz is 16 pixels high; a tile has "
         "15 rows"},
        {"font without Unicode table",
         "font /usr/share/consolefonts/cp850-8x14.psf.gz\n\n1 text \"a\"\n",
         "line 1: font /usr/share/consolefonts/cp850-8x14.psf.gz has no Unicode table"},
        {"missing font", "font /no/such/font.psf\n# labels\n1 text \"a\"\n",
         "line 1: cannot read the console font /no/such/font.psf"},
        {"endless font", "font /dev/zero\n1 text \"a\"\n",
         "line 1: console font /dev/zero is larger than 1048576 bytes"},
        {"second font missing", font + "1 text \"a\"\nfont nothere.psf\n2 text \"b\"\n",
         "line 3: cannot read the console font"},
        {"character the font lacks", font + "1 text \"\xe2\x98\x83\"\n",
         "has no glyph for character U+2603"},
        {"no font", "1 text \"a\"\n", "line 1: a text label needs a `font PATH` line before it"},
        {"unknown statement", "colour 3\n", "line 1: expected `font PATH` or a label number"},
        {"missing PNG", "1 png nothere.png\n", "line 1: cannot read PNG"},
        {"no labels", "# nothing\n", "names no labels"},
        {"highest int label", "2147483647 png a.png\n", "line 1: label 2147483647 is too high"},
        {"label past int", "99999999999 png a.png\n", "line 1: label 99999999999 is too high"},
        {"negative label", "-1 png a.png\n", "line 1: expected `font PATH` or a label number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("d.txt", c.description);
        // Clears the way for the check below that a refused build leaves no output file. Removing
        // a file that is not there is no error.
        fs::remove(dir_ / "X.15");
        const test::CommandResult r = tool("build " + path("d.txt") + " -o " + path("X.15"));
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "X.15"));
    }
}

TEST_F(MkpictureTest, ListAndExportRefuseWhatIsNotAPictureFile) {
    write("notes.txt", "Some notes that are not a picture file at all.\n");
    write("empty.15", "");
    std::string inside(300, '\0');
    inside[0] = 1;  // label 0: one tile at offset 0, inside the table
    write("inside.15", inside);
    std::string far(400, '\0');
    far[0] = 1;  // label 0: one tile at 390, but non-empty bytes lie between table and tile
    // 390 is 256 + 134, so the low byte is above 127 and needs the cast to fit a char.
    far[1] = static_cast<char>(390 & 0xFF);
    far[2] = static_cast<char>(390 >> 8);
    // The one non-zero byte between the table's end at 3 and the tile at 390.
    far[100] = 'x';
    write("gap.15", far);
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"notes.txt", "is not a picture file: the label table ends at offset"},
        {"empty.15", "is not a picture file: it is too short"},
        {"inside.15", "is not a picture file: label 0's tiles would start at offset 0"},
        {"gap.15", "is not a picture file: the label table ends at offset 3 but"},
        {"folder", "is a folder; name a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const test::CommandResult list = tool("list " + path(c.file));
        EXPECT_EQ(list.code, 1);
        EXPECT_NE(list.output.find(c.message), std::string::npos) << list.output;
        // Refusal must come before any listing. The colon matters: the message for inside.15
        // itself contains "label 0's".
        EXPECT_EQ(list.output.find("label 0:"), std::string::npos) << list.output;
        const test::CommandResult exported = tool("export " + path(c.file) + " " + path("out"));
        EXPECT_EQ(exported.code, 1);
        EXPECT_NE(exported.output.find(c.message), std::string::npos) << exported.output;
        EXPECT_FALSE(fs::exists(dir_ / "out" / "label_0.png"));
    }
}

TEST_F(MkpictureTest, UsageErrorsNameAWayOn) {
    struct Case {
        const char* arguments;
        // Fragments that must all appear, which leaves the words between them free to change.
        std::vector<const char*> said;
    };
    // The files named here are never created, so exit code 2 also shows that the command line is
    // judged before any file is opened.
    const Case cases[] = {
        {"bogus",
         {"there is no subcommand 'bogus'; the subcommands are build, list and export",
          "(mkpicture --help says what each does)"}},
        {"", {"name a subcommand: build, list or export", "mkpicture --help"}},
        {"build d.txt", {"mkpicture build: --output is required", "(mkpicture build --help"}},
        {"export P.15", {"mkpicture export: folder is required", "(mkpicture export --help"}},
        {"list", {"mkpicture list: picture is required", "(mkpicture list --help"}},
        {"--bogus", {"--bogus", "mkpicture --help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::CommandResult r = tool(c.arguments);
        EXPECT_EQ(r.code, 2);
        for (const char* part : c.said) {
            EXPECT_NE(r.output.find(part), std::string::npos) << part << " in " << r.output;
        }
    }
}

TEST_F(MkpictureTest, RefusesAnEndlessDescriptionOrPictureFile) {
    // /dev/zero never ends, so these commands can finish only because the tool gives up once its
    // size limit is passed.
    for (const char* arguments : {"build /dev/zero -o X.15", "list /dev/zero"}) {
        SCOPED_TRACE(arguments);
        const test::CommandResult r = tool(arguments);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find("/dev/zero is larger than 1048576 bytes"), std::string::npos)
            << r.output;
    }
}

TEST_F(MkpictureTest, VersionAndHelpAnswerWithoutASubcommand) {
    const test::CommandResult version = tool("--version");
    EXPECT_EQ(version.code, 0);
    // rfind from position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(version.output.rfind("mkpicture ", 0), 0u) << version.output;
    const test::CommandResult help = tool("--help");
    EXPECT_EQ(help.code, 0);
    // A person making their own picture file learns which labels setup draws.
    for (const char* label : {"0 ", "10, 20, 30", "21, 22, 23, 24", "100, 101"}) {
        EXPECT_NE(help.output.find(label), std::string::npos) << label;
    }
}

}  // namespace
