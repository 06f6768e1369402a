// The identity file: line reading with CR LF, LF alone, a missing CR, overlong lines and the
// end-of-file byte; numbers as atol reads them, cut to 16 bits; the target path's limit.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "core/machine.h"
#include "disk_fixture.h"
#include "instt/installer.h"
#include "runtime/streams.h"

namespace install_test {
namespace {

// Rows of byte text and expected values drive the reader, the number parser and the path builder
// of the installer separately. The line cases go through a real file on a mounted drive, read from
// one stream three times in a row, so a read that stops at the wrong byte spoils the lines after
// it. The number and path cases need no disk and call their functions directly.
struct LinesCase {
    const char* name;
    std::string file;
    std::array<std::string, 3> lines;
};

// googletest prints a failing parameter with this; without it the report would show the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& os, const LinesCase& c) {
    return os << c.name;
}

// DiskTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ReadDiskIdLines : public DiskTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(ReadDiskIdLines, ThreeLinesStayInPlaceAndTerminated) {
    const auto& c = GetParam();
    file("disk/DISK.DSK", c.file);
    mount('A', {"disk"});
    pc::runtime::Stream* s = m_.streams().fopen("A:\\DISK.DSK", "rb");
    ASSERT_NE(s, nullptr);
    for (const std::string& expected : c.lines) {
        std::array<char, 80> field;
        field.fill('Z');  // whatever was there must not show through
        instt::ReadDiskID(s, field);
        // Must stop the test here: without a zero in the 80 bytes, building the string below would
        // read past the array.
        ASSERT_LT(strnlen(field.data(), field.size()), field.size()) << "no terminating zero";
        EXPECT_EQ(std::string(field.data()), expected);
    }
    m_.streams().fclose(s);
}

const std::string k79(79, 'A');
const std::string k80(80, 'B');
const std::string k200(200, 'C');

// CR or byte 255 ends a line and takes the following byte with it, whatever it is: "Velk\rX1"
// gives "Velk", then "1". A line keeps at most 79 characters, leaving the 80th byte for the zero.
// Reads at the end of the file give empty lines.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadDiskIdLines,
    ::testing::Values(
        LinesCase{"CrLf", "Velk Game\r\n1\r\n3\r\n", {"Velk Game", "1", "3"}},
        LinesCase{"TrailingBlanksKept", "Velk Game \r\n 1\r\n3 \r\n", {"Velk Game ", " 1", "3 "}},
        LinesCase{"LfAloneStaysInTheText", "Velk\n1\n3\n", {"Velk\n1\n3\n", "", ""}},
        LinesCase{"NoCrAtTheEnd", "Velk\r\n1\r\n3", {"Velk", "1", "3"}},
        LinesCase{"ByteAfterCrDropped", "Velk\rX1\r\n3\r\n", {"Velk", "1", "3"}},
        LinesCase{"Byte255EndsTheLine", "Ve\xFFXlk\r\n1\r\n", {"Ve", "lk", "1"}},
        LinesCase{"EmptyFile", "", {"", "", ""}},
        LinesCase{"EmptyLines", "\r\n\r\n2\r\n", {"", "", "2"}},
        LinesCase{"Exactly79", k79 + "\r\n1\r\n2\r\n", {k79, "1", "2"}},
        LinesCase{"Exactly80KeepsFirst79", k80 + "\r\n1\r\n2\r\n", {k80.substr(0, 79), "1", "2"}},
        LinesCase{
            "OverlongRestSkippedToItsCr", k200 + "\r\n1\r\n2\r\n", {k200.substr(0, 79), "1", "2"}},
        LinesCase{"OverlongLastLineWithoutCr", "X\r\n" + k200, {"X", k200.substr(0, 79), ""}}));

struct NumberCase {
    const char* text;
    int16_t value;
};

class DiskNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DiskNumber, AtolThenLow16Bits) {
    EXPECT_EQ(instt::disk_number(GetParam().text), GetParam().value) << GetParam().text;
}

// Text without digits gives 0. 65537 is 65536 + 1, so 1 remains; 32768 sets the sign bit and
// becomes -32768.
INSTANTIATE_TEST_SUITE_P(Texts, DiskNumber,
                         ::testing::Values(NumberCase{"1", 1}, NumberCase{"  2", 2},
                                           NumberCase{"\t7", 7}, NumberCase{"+3", 3},
                                           NumberCase{"-4", -4}, NumberCase{"12abc", 12},
                                           NumberCase{"1 2", 1}, NumberCase{"abc", 0},
                                           NumberCase{"", 0}, NumberCase{"-", 0},
                                           NumberCase{"65537", 1}, NumberCase{"32767", 32767},
                                           NumberCase{"32768", -32768}, NumberCase{"65535", -1},
                                           NumberCase{"4294967297", 1}));

TEST(BuildTarget, DriveColonBackslashAndTheName) {
    instt::PathField target{"C"};
    instt::build_target(target, 'D', "VELK");
    EXPECT_STREQ(target.data(), "D:\\VELK");
    // The target still holds the longer "D:\VELK", so the new, shorter path must end with its own
    // zero.
    instt::build_target(target, 'C', "");
    EXPECT_STREQ(target.data(), "C:\\");
}

// "C:\" takes 3 characters and the cut name 60, which puts the zero at index 63.
TEST(BuildTarget, NameLongerThan60IsCutToFit) {
    const std::string name63(63, 'N');
    instt::PathField target{};
    instt::build_target(target, 'C', name63.c_str());
    EXPECT_EQ(std::string(target.data()), "C:\\" + std::string(60, 'N'));
    EXPECT_EQ(target[63], '\0');
}

}  // namespace
}  // namespace install_test
