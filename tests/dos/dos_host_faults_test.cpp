// Host failures reach the program as DOS errors, never as an empty directory, a missing file or
// a success; and no lookup leaves the mount, however the host changes under a walk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos/descriptor.h"
#include "dos/dos.h"
#include "dos_fixture.h"
#include "failing_close_disk.h"
#include "forked.h"
#include "hostdisk/host_file.h"
#include "runtime/streams.h"
#include "support/dos_files.h"

namespace pc::dos::test {
namespace {

namespace fs = std::filesystem;
using runtime::Stream;
using runtime::Streams;

class DosHostFaults : public HostTree {
  protected:
    // Lets user nobody reach the tree.
    void open_to_everyone() const {
        ::chmod(top_.c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(top_)) {
            if (!e.is_symlink()) ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
        }
    }

    std::optional<std::string> read_dos(Dos& dos, const std::string& dos_path) {
        Streams streams{dos};
        return pc::test::read_dos(streams, dos_path, &last_stream_error_);
    }

    int last_stream_error_ = 0;  // of the last read_dos that could not open its file
};

TEST_F(DosHostFaults, ADirectoryThatCannotBeReadIsAnErrorNotAnEmptyOne) {
    file("c/OPEN/A.TXT", "a");
    file("c/LOCKED/B.TXT", "b");
    open_to_everyone();
    ::chmod(path("c/LOCKED").c_str(), 0);
    const fs::path root = path("c");
    const int result = run_forked(true, [&] {
        Dos dos;
        if (dos.mount('C', {root})) return 1;
        FindRecord record{};
        if (dos.findfirst("C:\\OPEN\\*.*", &record, kDirectory) != 0) return 2;
        if (dos.findfirst("C:\\LOCKED\\*.*", &record, kDirectory) == 0) return 3;
        const int error = dos.last_error();
        return error == kFileNotFound || error == kNoMoreFiles ? 4 : 0;
    });
    EXPECT_EQ(result, 0) << "1 mount, 2 a readable directory, 3 listed, 4 listed as empty";
}

TEST_F(DosHostFaults, RunningOutOfDescriptorsIsError4Everywhere) {
    file("c/ROOT.TXT", "root");
    file("c/SUB/A.TXT", "a");
    dir("c/SUB/DEEP");
    const fs::path root = path("c");
    struct Case {
        const char* what;
        std::function<int(Dos&)> call;  // the DOS error it gave, 0 for none
    };
    const std::vector<Case> cases = {
        {"search of a directory not yet looked at",
         [](Dos& dos) {
             FindRecord record{};
             return dos.findfirst("C:\\SUB\\DEEP\\*.*", &record, kDirectory) == 0
                        ? 0
                        : dos.last_error();
         }},
        {"search of the root",
         [](Dos& dos) {
             FindRecord record{};
             return dos.findfirst("C:\\*.*", &record, kDirectory) == 0 ? 0 : dos.last_error();
         }},
        {"open of a file in the root",
         [](Dos& dos) {
             Streams streams{dos};
             return streams.fopen("C:\\ROOT.TXT", "rb") ? 0 : streams.last_error();
         }},
        {"open of a file below",
         [](Dos& dos) {
             Streams streams{dos};
             return streams.fopen("C:\\SUB\\A.TXT", "rb") ? 0 : streams.last_error();
         }},
        {"create in the root",
         [](Dos& dos) {
             Streams streams{dos};
             return streams.fopen("C:\\NEW.TXT", "wb") ? 0 : streams.last_error();
         }},
        {"handle open",
         [](Dos& dos) { return dos.open("C:\\SUB\\A.TXT", 0) >= 0 ? 0 : dos.last_error(); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const int result = run_forked(false, [&] {
            Dos dos;
            if (dos.mount('C', {root})) return 100;
            // The root looked at first, so that whatever the disk keeps of it is in play.
            FindRecord record{};
            if (dos.findfirst("C:\\*.*", &record, kDirectory) != 0) return 101;
            while (::open("/dev/null", O_RDONLY) >= 0) {
            }
            return cases[i].call(dos);
        });
        EXPECT_EQ(result, kTooManyOpenFiles) << cases[i].what;
    }
}

// Out of descriptors, a mount says so rather than that the folder or image is not there.
TEST_F(DosHostFaults, RunningOutOfDescriptorsAtMountSaysSo) {
    dir("c");
    file("disk.img", std::string(1474560, '\0'));
    for (const char* disk : {"c", "disk.img"}) {
        SCOPED_TRACE(disk);
        const fs::path where = path(disk);
        const int result = run_forked(false, [&] {
            Dos dos;
            while (::open("/dev/null", O_RDONLY) >= 0) {
            }
            const auto error = dos.mount('C', {where});
            if (!error) return 1;
            if (error->message.find("no such") != std::string::npos) return 2;
            return error->message.find("Too many open files") == std::string::npos ? 3 : 0;
        });
        EXPECT_EQ(result, 0) << "1 mounted, 2 said not there, 3 did not say why";
    }
}

// What a failing host becomes for the program. A directory create that fails answers 5 only
// where DOS would (no permission, a name already taken): a program reads 5 from mkdir as
// "already there", and a full or failing disk must not pass for that.
TEST(HostErrors, BecomeTheDosErrorThatSaysWhat) {
    struct Case {
        int host;
        int dos;
    };
    const Case cases[] = {
        {ENOENT, kFileNotFound},     {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound},
        {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles}, {EACCES, kAccessDenied},
        {EPERM, kAccessDenied},      {EEXIST, kAccessDenied},     {EROFS, kWriteProtected},
        {ENOSPC, kDiskFull},         {EDQUOT, kDiskFull},         {EFBIG, kDiskFull},
        {EIO, kGeneralFailure},      {ESTALE, kGeneralFailure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos_error_from_errno(c.host), c.dos) << std::strerror(c.host);
    }
}

// The descriptor of a host file open in this process (-1 if none): a test swaps what lies behind
// it for a failing host.
int descriptor_of(const fs::path& host_file) {
    const fs::path wanted = fs::canonical(host_file);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec) == wanted) return std::stoi(entry.path().filename());
    }
    return -1;
}

// One end of a terminal pair whose other end is closed: reads of the master and writes to the
// slave fail with EIO, as a failing disk's do.
Descriptor hung_up_terminal(bool master) {
    Descriptor ends[2] = {Descriptor(::posix_openpt(O_RDWR | O_NOCTTY)), Descriptor()};
    if (!ends[0].valid() || ::grantpt(ends[0].get()) != 0 || ::unlockpt(ends[0].get()) != 0) {
        return {};
    }
    ends[1] = Descriptor(::open(::ptsname(ends[0].get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    return std::move(ends[master ? 0 : 1]);
}

// A host file that fails under an open handle or stream: the error the host gave reaches the
// program, and a full disk is still a short count, not an error.
TEST_F(DosHostFaults, AFailingReadOrWriteGivesTheHostsError) {
    struct Case {
        const char* what;
        bool write;
        std::function<Descriptor()> host;  // what the file's descriptor is swapped for
        long dos_result;                   // of a handle's read or write of 4 bytes
        int stream_error;                  // after a stream's fread, or fwrite and fclose
    };
    const std::vector<Case> cases = {
        {"a read failing with EIO", false, [] { return hung_up_terminal(true); }, -kGeneralFailure,
         kGeneralFailure},
        {"a read failing with EBADF", false,
         [this] { return Descriptor(::open(path("c").c_str(), O_PATH | O_CLOEXEC)); },
         -kGeneralFailure, kGeneralFailure},
        {"a read failing with EISDIR", false,
         [this] { return Descriptor(::open(path("c").c_str(), O_RDONLY | O_CLOEXEC)); },
         -kAccessDenied, kAccessDenied},
        {"a write failing with EIO", true, [] { return hung_up_terminal(false); }, -kGeneralFailure,
         kGeneralFailure},
        {"a write failing with EBADF", true,
         [] { return Descriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }, -kGeneralFailure,
         kGeneralFailure},
        {"a write failing with ENOSPC", true,
         [] { return Descriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)); }, 0, kDiskFull},
    };
    file("c/DATA.BIN", "data");
    Dos dos;
    mount(dos, 'C', "c");
    const auto swap_host = [&](const Case& c) {
        const int fd = descriptor_of(path("c/DATA.BIN"));
        const Descriptor failing = c.host();
        return fd >= 0 && failing.valid() && ::dup2(failing.get(), fd) == fd;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[4] = {'a', 'b', 'c', 'd'};
        const int handle = dos.open("C:\\DATA.BIN", c.write ? 1 : 0);
        ASSERT_GE(handle, 0);
        ASSERT_TRUE(swap_host(c));
        EXPECT_EQ(c.write ? dos.write(handle, buffer, 4) : dos.read(handle, buffer, 4),
                  c.dos_result);
        if (c.dos_result < 0) {
            EXPECT_EQ(dos.last_error(), -c.dos_result);
        }
        EXPECT_EQ(dos.close(handle), 0);

        Streams streams{dos};
        Stream* stream = streams.fopen("C:\\DATA.BIN", c.write ? "wb" : "rb");
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(swap_host(c));
        if (c.write) {
            EXPECT_EQ(streams.fwrite(buffer, 1, 4, stream), 4u);  // gathered, not yet written
            EXPECT_EQ(streams.fclose(stream), -1);
        } else {
            EXPECT_EQ(streams.fread(buffer, 1, 4, stream), 0u);
            EXPECT_TRUE(streams.ferror(stream));
            streams.fclose(stream);
        }
        EXPECT_EQ(streams.last_error(), c.stream_error);
    }
}

// A thread swaps links between targets inside the mount and outside it, by relative and by
// absolute paths, while the program reads through one and creates files through the other.
TEST_F(DosHostFaults, LinksSwappedDuringAWalkNeverLeadOutOfTheMount) {
    file("c/inside/real.txt", "inside");
    dir("c/real_dir");
    file("outside/canary.txt", "canary");
    dir("outside/dir");
    const fs::path c = fs::canonical(path("c"));
    const fs::path outside = fs::canonical(path("outside"));
    const std::vector<std::string> file_targets = {"inside/real.txt", (c / "inside/real.txt"),
                                                   "../outside/canary.txt", outside / "canary.txt"};
    const std::vector<std::string> dir_targets = {"real_dir", c / "real_dir", "../outside/dir",
                                                  outside / "dir"};
    fs::create_symlink(file_targets[0], path("c/LINK.TXT"));
    fs::create_directory_symlink(dir_targets[0], path("c/DLINK"));
    Dos dos;
    mount(dos, 'C', "c");

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        const fs::path spare = path("spare_link");
        for (size_t i = 0; !stop; ++i) {
            const bool for_file = i % 2 == 0;
            const auto& targets = for_file ? file_targets : dir_targets;
            ::unlink(spare.c_str());
            if (::symlink(targets[(i / 2) % targets.size()].c_str(), spare.c_str()) != 0) continue;
            ::rename(spare.c_str(), path(for_file ? "c/LINK.TXT" : "c/DLINK").c_str());
        }
    });
    Streams streams{dos};
    int canaries = 0;
    for (int i = 0; i < 3000; ++i) {
        if (read_dos(dos, "C:\\LINK.TXT") == "canary") ++canaries;
        const std::string name = "C:\\DLINK\\F" + std::to_string(i % 1000) + ".TXT";
        if (Stream* s = streams.fopen(name, "wb")) streams.fclose(s);
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(canaries, 0);
    EXPECT_TRUE(fs::is_empty(path("outside/dir")));
}

TEST_F(DosHostFaults, AbsoluteLinksAreNotFollowed) {
    file("c/inside/real.txt", "inside");
    fs::create_symlink(fs::canonical(path("c")) / "inside/real.txt", path("c/ABS.TXT"));
    fs::create_symlink("inside/real.txt", path("c/REL.TXT"));
    Dos dos;
    mount(dos, 'C', "c");
    EXPECT_EQ(read_dos(dos, "C:\\REL.TXT"), "inside");
    EXPECT_EQ(read_dos(dos, "C:\\ABS.TXT"), std::nullopt);
    EXPECT_EQ(last_stream_error_, kAccessDenied);
    // Listed all the same, so that a copy of the disk fails rather than leave it out.
    FindRecord record{};
    EXPECT_EQ(dos.findfirst("C:\\ABS.TXT", &record, 0), 0);
    EXPECT_EQ(record.size, 0u);
}

TEST_F(DosHostFaults, AStreamWhoseHostCloseFailsClosesWithEof) {
    dir("c");
    Dos dos;
    ASSERT_FALSE(dos.mount_disk('C', FailingCloseDisk::at(path("c"))).has_value());
    Streams streams{dos};
    Stream* s = streams.fopen("C:\\LOST.DAT", "wb");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(streams.fwrite("data", 4, 1, s), 1u);
    EXPECT_EQ(streams.fclose(s), EOF);
    EXPECT_EQ(streams.last_error(), kAccessDenied);
    EXPECT_EQ(streams.fclose(s), EOF);  // closed all the same
    EXPECT_EQ(streams.last_error(), kInvalidHandle);
}

TEST_F(DosHostFaults, TwentyThousandLongNamesListWithDistinctAliases) {
    dir("c/MANY");
    for (int i = 0; i < 20000; ++i) {
        std::ofstream(path("c/MANY/long file name " + std::to_string(i) + ".data"));
    }
    Dos dos;
    mount(dos, 'C', "c");
    std::set<std::string> names;
    FindRecord record{};
    for (int r = dos.findfirst("C:\\MANY\\*.*", &record, 0); r == 0; r = dos.findnext(&record)) {
        names.insert(record.name);
    }
    EXPECT_EQ(names.size(), 20000u);
    // Each stem's numbers run on without a gap, and every alias leads back to its file.
    EXPECT_TRUE(names.contains("LONGFI~1.DAT"));
    EXPECT_TRUE(names.contains("LONGF~10.DAT"));
    EXPECT_TRUE(names.contains("LONG~100.DAT"));
    EXPECT_TRUE(names.contains("LON~1000.DAT"));
    EXPECT_TRUE(names.contains("LO~10000.DAT"));
    EXPECT_TRUE(names.contains("LO~20000.DAT"));
    EXPECT_FALSE(names.contains("LO~20001.DAT"));
    for (const char* alias : {"C:\\MANY\\LONGFI~1.DAT", "C:\\MANY\\LO~20000.DAT"}) {
        EXPECT_TRUE(dos.host_path(alias).has_value()) << alias;
    }
}

}  // namespace
}  // namespace pc::dos::test
