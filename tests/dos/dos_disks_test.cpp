/*
 * Checks a DOS drive backed by a set of host directories, one of which is inserted at a time. The
 * fixture builds three of them, each with a DISK.DSK that contains the directory's own name, so
 * reading that file through A: tells which disk is in. Swapping moves on to the next directory,
 * and the tests follow the effect on path lookup, the current directory, open streams, handles and
 * a search already begun. Streams are built on the same Dos object that swaps, so one swap
 * concerns both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos_fixture.h"
#include "runtime/streams.h"

namespace pc::dos::test {
namespace {

using runtime::Stream;

class DosDisks : public HostTree {
  protected:
    void SetUp() override {
        HostTree::SetUp();
        for (const char* disk : {"disk1", "disk2", "disk3"}) {
            file(std::string(disk) + "/DISK.DSK", disk);
            dir(std::string(disk) + "/SUB");
        }
        file("disk1/ONLY1.TXT", "first disk only");
        ASSERT_FALSE(dos.mount('A', {path("disk1"), path("disk2"), path("disk3")}).has_value());
        // The same host directory as A:'s first disk, but mounted alone, so C: is not removable
        // and has nothing to swap to.
        mount(dos, 'C', "disk1");
        dos.setdisk(0);
    }

    std::string disk_label() {
        Stream* s = streams.fopen("A:\\DISK.DSK", "rb");
        if (!s) return "";
        char text[6] = {};
        streams.fread(text, 1, 5, s);
        streams.fclose(s);
        return text;
    }

    // Must stay above streams, which is built on it and has to be destroyed first.
    Dos dos;
    runtime::Streams streams{dos};
};

TEST_F(DosDisks, SwapInsertsNextDiskAndWraps) {
    EXPECT_TRUE(dos.is_removable('A'));
    EXPECT_FALSE(dos.is_removable('C'));
    EXPECT_EQ(dos.disk_count('A'), 3);

    const char* expected[] = {"disk1", "disk2", "disk3", "disk1", "disk2"};
    for (const char* label : expected) {
        EXPECT_EQ(disk_label(), label);
        // The digit in the label gives the zero-based index: for "disk3", '3' - '1' is 2.
        EXPECT_EQ(dos.disk_index('A'), label[4] - '1');
        // SUB exists on each disk, so a directory wrongly kept across the swap would still be
        // valid; just the reset gives the root.
        ASSERT_EQ(dos.chdir("A:\\SUB"), 0);
        EXPECT_TRUE(dos.swap_disk('A'));
        EXPECT_EQ(dos.getcwd('A'), "\\");  // a new disk starts at its root
    }
    EXPECT_FALSE(dos.swap_disk('C'));  // one directory, no set
    EXPECT_FALSE(dos.swap_disk('B'));  // not mounted
}

TEST_F(DosDisks, PathsFollowTheInsertedDisk) {
    EXPECT_TRUE(dos.host_path("A:\\ONLY1.TXT").has_value());
    dos.swap_disk('A');
    EXPECT_FALSE(dos.host_path("A:\\ONLY1.TXT").has_value());
    EXPECT_EQ(streams.fopen("A:\\ONLY1.TXT", "rb"), nullptr);
    EXPECT_EQ(dos.last_error(), kFileNotFound);
}

TEST_F(DosDisks, OpenFilesSurviveASwap) {
    Stream* in = streams.fopen("A:\\ONLY1.TXT", "rb");
    ASSERT_NE(in, nullptr);
    Stream* out = streams.fopen("A:\\NEW.TXT", "wb");
    ASSERT_NE(out, nullptr);
    const int handle = dos.open("A:\\DISK.DSK", 0);
    ASSERT_GE(handle, 5);
    FindRecord record;
    ASSERT_EQ(dos.findfirst("A:\\*.*", &record, kDirectory), 0);

    dos.swap_disk('A');

    char text[5] = {};
    EXPECT_EQ(streams.fread(text, 5, 1, in), 1u);
    EXPECT_EQ(std::string(text, 5), "first");
    EXPECT_EQ(streams.fwrite("data", 4, 1, out), 1u);
    EXPECT_EQ(dos.read(handle, text, 5), 5);
    EXPECT_EQ(std::string(text, 5), "disk1");
    // The search begun on disk 1 goes on through disk 1's names.
    std::vector<std::string> names{record.name};
    while (dos.findnext(&record) == 0) names.emplace_back(record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"DISK.DSK", "NEW.TXT", "ONLY1.TXT", "SUB"}));
    EXPECT_EQ(streams.fclose(in), 0);
    EXPECT_EQ(streams.fclose(out), 0);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(read_host("disk1/NEW.TXT"), "data");
}

}  // namespace
}  // namespace pc::dos::test
