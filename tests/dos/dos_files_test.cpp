/*
 * Runs DOS file calls against a temporary host tree and checks each outcome twice where it
 * matters: by the value or error number that the call gives, and by what then lies on the host.
 * The calls come at two levels, C-style streams and numbered handles, and both work on one Dos
 * object, so an error raised by either can be read from it. The table-driven tests run their rows
 * in order on one tree, so a later row may rest on what an earlier one made. Two tests reach
 * further: one lowers the process's file size limit, another runs a whole Machine to its end.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "core/machine.h"
#include "dos/dos.h"
#include "dos_fixture.h"
#include "runtime/streams.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace pc::dos::test {
namespace {

using runtime::Stream;

namespace fs = std::filesystem;

// Mounts a writable C: and a read-only R: before each test. The host names mix cases on purpose,
// since the tests reach them by upper-case DOS paths.
class DosFiles : public HostTree {
  protected:
    void SetUp() override {
        HostTree::SetUp();
        // Each digit equals its own offset, so a test can tell from the data where a read began.
        // Many counts below rest on the length of ten.
        file("c/DIGITS.TXT", "0123456789");
        file("c/readme.txt", "lower-case host name");
        // Written first and made read-only after, because file() has to open it for writing.
        file("c/LOCKED.TXT", "locked");
        ::chmod(path("c/LOCKED.TXT").c_str(), 0444);
        dir("c/game");
        file("r/DISK.DSK", "disk");
        mount(dos, 'C', "c");
        mount(dos, 'R', "r", /*read_only=*/true);
        // DOS numbers drives from 0 for A:, so 2 is C:, and a path without a drive letter lands in
        // c/.
        dos.setdisk(2);
    }

    // Declared before streams, which is built from it: members are made in this order and
    // destroyed in the reverse one.
    Dos dos;
    runtime::Streams streams{dos};
};

TEST_F(DosFiles, OpenErrors) {
    struct Case {
        const char* path;
        const char* mode;
        int error;
    };
    // A missing last name is "file not found", while a missing folder before it is "path not
    // found", and a file used as a folder counts as a missing folder. A wildcard matches no file
    // when reading and is a bad path when writing. The last two rows name a file that opens well
    // otherwise, so the mode alone is refused.
    const Case cases[] = {
        {"C:\\MISSING.TXT", "rb", kFileNotFound},
        {"C:\\NODIR\\FILE.TXT", "rb", kPathNotFound},
        {"C:\\NODIR\\FILE.TXT", "wb", kPathNotFound},
        {"C:\\DIGITS.TXT\\FILE.TXT", "rb", kPathNotFound},
        {"C:\\LOCKED.TXT", "wb", kAccessDenied},
        {"C:\\LOCKED.TXT", "r+b", kAccessDenied},
        {"C:\\GAME", "rb", kAccessDenied},
        {"C:\\GAME", "wb", kAccessDenied},
        {"C:\\", "rb", kAccessDenied},
        {"C:\\*.TXT", "wb", kPathNotFound},
        {"C:\\*.TXT", "rb", kFileNotFound},
        {"R:\\DISK.DSK", "wb", kAccessDenied},
        {"R:\\NEW.TXT", "wb", kAccessDenied},
        {"X:\\NEW.TXT", "wb", kInvalidDrive},
        {"C:\\DIGITS.TXT", "ab", kInvalidAccess},
        {"C:\\DIGITS.TXT", "rbx", kInvalidAccess},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(streams.fopen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
        EXPECT_EQ(streams.last_error(), c.error) << c.path << " " << c.mode;
    }
    // A refused open for writing must not have emptied the file on its way to the error.
    EXPECT_EQ(read_host("c/LOCKED.TXT"), "locked");
    EXPECT_EQ(read_host("r/DISK.DSK"), "disk");
    EXPECT_FALSE(fs::exists(path("r/NEW.TXT")));

    Stream* readable = streams.fopen("R:\\DISK.DSK", "rb");  // reading a read-only drive is fine
    ASSERT_NE(readable, nullptr);
    EXPECT_EQ(streams.fclose(readable), 0);
}

TEST_F(DosFiles, CreatedNamesFollowDosRules) {
    struct Case {
        const char* dos_path;
        const char* host;
    };
    // The base name is cut to eight characters and the extension to three, so "newfile.text" gives
    // NEWFILE.TEX. A folder that is already there keeps its host spelling: "game" stays lower-case
    // while the new file in it is upper-case.
    const Case cases[] = {
        {"C:\\newfile.text", "c/NEWFILE.TEX"},
        {"C:\\game\\Config.Qmb", "c/game/CONFIG.QMB"},
        {"verylongname", "c/VERYLONG"},
        {"C:\\README.TXT", "c/readme.txt"},  // an existing file is replaced, not doubled
        // Code page 437 upper case by DOS's table (84h ä to 8Eh Ä), made on the host in UTF-8.
        {"C:\\sp\x84l.txt", "c/SP\xc3\x84L.TXT"},
        {"C:\\caf\x82", "c/CAF\xc3\x89"},
    };
    for (const Case& c : cases) {
        Stream* s = streams.fopen(c.dos_path, "wb");
        ASSERT_NE(s, nullptr) << c.dos_path;
        EXPECT_EQ(streams.fwrite("new", 3, 1, s), 1u);
        EXPECT_EQ(streams.fclose(s), 0);
        EXPECT_EQ(read_host(c.host), "new") << c.dos_path;
    }
    // On a host that tells cases apart, a lookup by exact spelling would have left a second file
    // here beside readme.txt.
    EXPECT_FALSE(fs::exists(path("c/README.TXT")));
}

TEST_F(DosFiles, ReadItemCounts) {
    struct Case {
        size_t size;
        size_t count;
        size_t items;
        const char* data;  // what lands in the buffer
    };
    // Only whole items are counted, but the bytes of a broken last item still reach the buffer.
    // Three items of 4 ask for 12 bytes, the file has 10, so the result is 10 / 4 = 2 and the
    // buffer also holds "89". A size or count of zero gives 0 and leaves the buffer alone.
    const Case cases[] = {
        {4, 1, 1, "0123"},
        {4, 3, 2, "0123456789"},
        {10, 1, 1, "0123456789"},
        {11, 1, 0, "0123456789"},
        {1, 20, 10, "0123456789"},
        {0, 1, 1, ""},
        {1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Stream* s = streams.fopen("C:\\DIGITS.TXT", "rb");
        ASSERT_NE(s, nullptr);
        // No row asks for more than 20 bytes, so zeros remain behind the data and end the string
        // that is compared.
        std::vector<char> buffer(32, '\0');
        EXPECT_EQ(streams.fread(buffer.data(), c.size, c.count, s), c.items)
            << c.size << "x" << c.count;
        EXPECT_STREQ(buffer.data(), c.data) << c.size << "x" << c.count;
        streams.fclose(s);
    }
}

TEST_F(DosFiles, FgetcGivesBytesThenEnd) {
    // The length is given because the literal holds a zero byte, at which a plain string would
    // stop.
    file("c/BYTES.BIN", std::string("A\xff\0", 3));
    Stream* s = streams.fopen("C:\\BYTES.BIN", "rb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(streams.fgetc(s), 'A');
    // The byte FFh must come back as 255: widened as a signed char it would be -1 and look like
    // the end of the file.
    EXPECT_EQ(streams.fgetc(s), 0xFF);
    EXPECT_EQ(streams.fgetc(s), 0);
    EXPECT_EQ(streams.fgetc(s), -1);
    EXPECT_EQ(streams.fgetc(s), -1);
    streams.fclose(s);
}

TEST_F(DosFiles, LongReadsDeliverTheFileInOrder) {
    // Reads below, at and above the size that a reading stream takes from the host at a time.
    std::string data(200'000, '\0');
    // With i * 7 alone the pattern would repeat every 256 bytes, and a block taken from 4096 or
    // 65536 bytes too far would look right. The i / 251 term shifts it: 4096 bytes on, the value
    // differs by 16 or 17.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    file("c/BIG.BIN", data);
    // The first three lists add up to exactly 200,000 bytes. The last asks for 250,000, so its
    // second read must stop short at 100,000.
    const std::vector<std::vector<size_t>> readings = {
        {1, 4095, 4096, 70'000, 3, 65'536, 56'269},
        {65'536, 65'536, 65'536, 3'392},
        {199'999, 1},
        {100'000, 150'000},
    };
    for (const auto& sizes : readings) {
        Stream* s = streams.fopen("C:\\BIG.BIN", "rb");
        ASSERT_NE(s, nullptr);
        std::string got;
        for (const size_t size : sizes) {
            std::string part(size, '\0');
            const size_t n = streams.fread(part.data(), 1, size, s);
            got += part.substr(0, n);
        }
        EXPECT_EQ(got.size(), data.size());
        // Compared inside EXPECT_TRUE so that a failure does not print 200,000 bytes.
        EXPECT_TRUE(got == data);
        EXPECT_EQ(streams.fgetc(s), -1);
        streams.fclose(s);
    }
}

TEST_F(DosFiles, WriteItemCounts) {
    Stream* out = streams.fopen("C:\\OUT.BIN", "wb");
    ASSERT_NE(out, nullptr);
    const std::string block(4096, 'x');
    EXPECT_EQ(streams.fwrite(block.data(), 4096, 1, out), 1u);
    EXPECT_EQ(streams.fwrite(block.data(), 0, 1, out), 1u);  // an empty item is written whole
    EXPECT_EQ(streams.fwrite(block.data(), 3, 0, out), 0u);
    EXPECT_EQ(streams.fwrite(block.data(), 1, 5, out), 5u);
    char back = 0;
    EXPECT_EQ(streams.fread(&back, 1, 1, out), 0u);  // a write-only stream reads nothing
    EXPECT_EQ(streams.last_error(), kAccessDenied);
    EXPECT_EQ(streams.fclose(out), 0);
    // 4096 + 5: the calls with an empty item and with no items added nothing.
    EXPECT_EQ(fs::file_size(path("c/OUT.BIN")), 4101u);

    Stream* in = streams.fopen("C:\\DIGITS.TXT", "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(streams.fwrite("zz", 2, 1, in), 0u);  // a read-only stream writes nothing
    EXPECT_EQ(streams.last_error(), kAccessDenied);
    EXPECT_EQ(streams.fclose(in), 0);
    EXPECT_EQ(read_host("c/DIGITS.TXT"), "0123456789");

    // A closed or foreign stream is refused, not followed.
    EXPECT_EQ(streams.fwrite("zz", 2, 1, in), 0u);
    // The buffer is null, so the refusal has to come before anything is copied.
    EXPECT_EQ(streams.fread(nullptr, 1, 1, in), 0u);
    EXPECT_EQ(streams.fgetc(in), -1);
    EXPECT_EQ(streams.fclose(in), -1);
    EXPECT_EQ(streams.last_error(), kInvalidHandle);
}

// The host refuses to let files grow past a limit, as a full disk would.
class FileSizeLimit {
  public:
    // The limit holds for the whole process, so it should live only around the writes under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error instead, so this must come before the limit is
        // lowered.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit changes: a process without privileges could not raise a lowered hard
        // limit again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first, so that no write can meet it once the signal has its old effect.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

// A stream that writes gathers what it is given, as a C library's does: the write that a full
// disk refuses is reported at the latest by fclose, and what did not fit never counts as
// written. A write too large to gather goes to the disk at once and counts whole items only.
TEST_F(DosFiles, WriteOnFullDiskIsReportedAndCountsWholeItemsOnly) {
    const std::string data(100 * 1024, 'd');
    {
        Stream* out = streams.fopen("C:\\FULL.BIN", "wb");
        ASSERT_NE(out, nullptr);
        FileSizeLimit limit(10);
        EXPECT_EQ(streams.fwrite(data.data(), 8, 2, out), 2u);  // gathered, not yet written
        EXPECT_EQ(streams.fwrite(data.data(), 0, 1, out), 1u);
        // Sixteen bytes were gathered and ten fit, so the close is the first call that can tell of
        // the failure.
        EXPECT_EQ(streams.fclose(out), EOF);
        EXPECT_EQ(streams.last_error(), kDiskFull);
    }
    EXPECT_EQ(fs::file_size(path("c/FULL.BIN")), 10u);
    {
        Stream* out = streams.fopen("C:\\LARGE.BIN", "wb");
        ASSERT_NE(out, nullptr);
        // Two items of 40,000 end at 40,000 and 80,000. The limit lets in 30,000 bytes of the
        // second, so one whole item counts, yet those bytes stay in the file and its size ends at
        // 70,000.
        FileSizeLimit limit(70000);
        // The second item fits only in part.
        EXPECT_EQ(streams.fwrite(data.data(), 40000, 2, out), 1u);
        EXPECT_EQ(streams.fwrite(data.data(), 16, 1, out), 1u);  // gathered
        // The file already stands at the limit, so the 16 gathered bytes cannot go out. The failed
        // flush drops them, which is why the close after it succeeds.
        EXPECT_EQ(streams.fflush(out), EOF);
        EXPECT_EQ(streams.fclose(out), 0);  // nothing left to write
    }
    EXPECT_EQ(fs::file_size(path("c/LARGE.BIN")), 70000u);
}

// Many small writes arrive whole and in order however they fall on the gathering buffer.
TEST_F(DosFiles, GatheredWritesArriveInOrder) {
    std::string expected;
    Stream* out = streams.fopen("C:\\PIECES.BIN", "wb");
    ASSERT_NE(out, nullptr);
    // The sizes run 1, 3, 9 and so on to 59049, then wrap to 37145, giving pieces both tiny and
    // large at uneven offsets. The size never becomes 0, because 3 and 70001 share no factor.
    for (size_t size = 1; expected.size() < 300 * 1024; size = size * 3 % 70001) {
        const std::string piece(size, static_cast<char>('a' + size % 26));
        ASSERT_EQ(streams.fwrite(piece.data(), size, 1, out), 1u);
        expected += piece;
    }
    EXPECT_EQ(streams.fclose(out), 0);
    EXPECT_TRUE(read_host("c/PIECES.BIN") == expected);
}

// A program that ends without closing a stream loses nothing: its exit flushes and closes it.
TEST(DosExit, StreamsLeftOpenAreWrittenAtExit) {
    pc::test::TempDir top{"dos_exit"};
    Machine m;
    ASSERT_FALSE(m.dos().mount('C', {top.path()}).has_value());
    // The result of the run is not looked at: had the open failed, the file's contents below would
    // not match.
    m.run([](Machine& mm) {
        runtime::Stream* s = mm.streams().fopen("C:\\LATE.TXT", "wb");
        if (s == nullptr) return 1;
        mm.streams().fwrite("kept", 4, 1, s);
        return 0;
    });
    // The machine still exists here, so the bytes must have been written by the end of the run and
    // not by its destructor.
    EXPECT_EQ(pc::test::read_file(top / "LATE.TXT"), "kept");
}

TEST_F(DosFiles, MkdirErrorNumbers) {
    struct Case {
        const char* path;
        int error;
    };
    // The order of the rows matters: NEWDIR is made by the first, refused as already there by the
    // next two, and serves as parent for INNER. A name that is taken gives "access denied",
    // whether by a folder or a file.
    const Case cases[] = {
        {"C:\\NEWDIR", kOk},
        {"C:\\NEWDIR", kAccessDenied},
        {"c:/newdir", kAccessDenied},
        {"C:\\GAME", kAccessDenied},  // host "game"
        {"C:\\DIGITS.TXT", kAccessDenied},
        {"C:\\", kAccessDenied},
        {"C:\\NEWDIR\\INNER", kOk},
        {"C:\\NOPARENT\\INNER", kPathNotFound},
        {"C:\\BAD*NAME", kPathNotFound},
        {"C:\\longdirectoryname", kOk},
        {"C:\\SP\x84L", kOk},  // SPäL: the host folder SPÄL
        {"C:\\SP\x8EL", kAccessDenied},
        {"R:\\NEWDIR", kAccessDenied},
        {"Q:\\NEWDIR", kInvalidDrive},
    };
    for (const Case& c : cases) {
        // mkdir returns the negated error number and 0 for success, so one comparison serves both.
        // The last error is compared only after a failure.
        EXPECT_EQ(dos.mkdir(c.path), -c.error) << c.path;
        if (c.error != kOk) {
            EXPECT_EQ(dos.last_error(), c.error) << c.path;
        }
    }
    EXPECT_TRUE(fs::is_directory(path("c/NEWDIR/INNER")));
    EXPECT_TRUE(fs::is_directory(path("c/SP\xc3\x84L")));
    EXPECT_TRUE(fs::is_directory(path("c/LONGDIRE")));
    EXPECT_FALSE(fs::exists(path("r/NEWDIR")));
}

TEST_F(DosFiles, MkdirInUnwritableHostDirectory) {
    ::chmod(path("c/game").c_str(), 0555);
    // The drive itself is mounted writable, so the refusal here stems from the host folder's own
    // permissions.
    EXPECT_EQ(dos.mkdir("C:\\GAME\\SUB"), -kAccessDenied);
    EXPECT_EQ(dos.last_error(), kAccessDenied);
    EXPECT_EQ(streams.fopen("C:\\GAME\\NEW.TXT", "wb"), nullptr);
    EXPECT_EQ(dos.last_error(), kAccessDenied);
}

TEST_F(DosFiles, Handles) {
    const int h = dos.create("C:\\CONFIG.QMB");
    // Handles 0 to 4 are DOS's standard devices, so a file's handle starts at 5.
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos.write(h, "\x01\x02\x03", 3), 3);
    EXPECT_EQ(dos.seek(h, 1, 0), 1);
    char byte = 0;
    EXPECT_EQ(dos.read(h, &byte, 1), 1);
    EXPECT_EQ(byte, 2);
    // The read moved the pointer from 1 to 2. The end is 3, one back from there is 2, and five
    // back would be -3, which is refused and leaves the pointer at 2 for the write that cuts.
    EXPECT_EQ(dos.seek(h, 0, 2), 3);
    EXPECT_EQ(dos.seek(h, -1, 1), 2);
    EXPECT_EQ(dos.seek(h, -5, 1), -kInvalidFunction);
    EXPECT_EQ(dos.seek(h, 0, 3), -kInvalidFunction);
    EXPECT_EQ(dos.write(h, "", 0), 0);  // cuts the file at the pointer
    EXPECT_EQ(dos.close(h), 0);
    EXPECT_EQ(read_host("c/CONFIG.QMB"), std::string("\x01\x02"));
    EXPECT_EQ(dos.close(h), -kInvalidHandle);

    const int again = dos.create("C:\\config.qmb");  // truncates the same file
    ASSERT_GE(again, 5);
    EXPECT_EQ(dos.close(again), 0);
    EXPECT_EQ(fs::file_size(path("c/CONFIG.QMB")), 0u);

    const int reader = dos.open("C:\\DIGITS.TXT", 0);
    ASSERT_GE(reader, 5);
    char digits[16] = {};
    EXPECT_EQ(dos.read(reader, digits, sizeof digits), 10);
    // The end of the file is a count of 0, not an error.
    EXPECT_EQ(dos.read(reader, digits, sizeof digits), 0);
    EXPECT_EQ(dos.write(reader, "x", 1), -kAccessDenied);
    EXPECT_EQ(dos.close(reader), 0);

    // Mode 0 reads, 1 writes and 2 does both. Opening to write, unlike create, keeps the contents,
    // so "AB" replaces just the first two digits.
    const int writer = dos.open("C:\\DIGITS.TXT", 1);
    ASSERT_GE(writer, 5);
    EXPECT_EQ(dos.read(writer, digits, 1), -kAccessDenied);
    EXPECT_EQ(dos.write(writer, "AB", 2), 2);
    EXPECT_EQ(dos.close(writer), 0);
    EXPECT_EQ(read_host("c/DIGITS.TXT"), "AB23456789");

    struct Case {
        const char* path;
        int mode;
        int result;
    };
    const Case cases[] = {
        {"C:\\MISSING.TXT", 2, -kFileNotFound}, {"C:\\NODIR\\X.TXT", 2, -kPathNotFound},
        {"C:\\LOCKED.TXT", 2, -kAccessDenied},  {"C:\\LOCKED.TXT", 1, -kAccessDenied},
        {"R:\\DISK.DSK", 2, -kAccessDenied},    {"C:\\DIGITS.TXT", 3, -kInvalidAccess},
        {"C:\\GAME", 0, -kAccessDenied},        {"Z:\\DISK.DSK", 0, -kInvalidDrive},
    };
    for (const Case& c : cases) EXPECT_EQ(dos.open(c.path, c.mode), c.result) << c.path;
    EXPECT_EQ(dos.create("R:\\DISK.DSK"), -kAccessDenied);
    EXPECT_EQ(dos.create("C:\\LOCKED.TXT"), -kAccessDenied);
    const int locked = dos.open("C:\\LOCKED.TXT", 0);
    EXPECT_GE(locked, 5);
    dos.close(locked);

    // Handle 0 is a standard one, and these calls treat it as invalid, just like a number that was
    // not handed out.
    EXPECT_EQ(dos.read(0, digits, 1), -kInvalidHandle);
    EXPECT_EQ(dos.write(99, "x", 1), -kInvalidHandle);
}

TEST_F(DosFiles, HandlesRunOut) {
    std::vector<int> handles;
    // DOS gives a program 20 handles by default, and the five standard ones leave 15. The opens
    // count, not the files: all of these are of one file.
    for (int i = 0; i < 15; ++i) {
        const int h = dos.open("C:\\DIGITS.TXT", 0);
        ASSERT_GE(h, 5);
        handles.push_back(h);
    }
    EXPECT_EQ(dos.open("C:\\DIGITS.TXT", 0), -kTooManyOpenFiles);
    // Streams draw on the same supply as handles, so they fail with it and can use the place that
    // the close below frees.
    EXPECT_EQ(streams.fopen("C:\\DIGITS.TXT", "rb"), nullptr);
    EXPECT_EQ(dos.last_error(), kTooManyOpenFiles);
    EXPECT_EQ(dos.close(handles.back()), 0);
    Stream* s = streams.fopen("C:\\DIGITS.TXT", "rb");
    EXPECT_NE(s, nullptr);
    streams.fclose(s);
}

}  // namespace
}  // namespace pc::dos::test
