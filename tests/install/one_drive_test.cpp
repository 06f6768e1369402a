// One floppy drive for a set of two disks: drive A mounted with one path, the floppy changed
// there at the installer's "insert disk 2" prompt, and the next-disk chord reading that path
// again. A real drive is played by a loop device (root only) re-pointed from disk 1's image to
// disk 2's at the same /dev/loopN; a folder is replaced by another at the same path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "disk_fixture.h"
#include "instt/installer.h"
#include "sample_images.h"
#include "support/host_tools.h"
#include "support/key_feed.h"
#include "support/paths.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;
using pc::test::sample_disk;

// The keys of a whole run: the dialog's three defaults, "y", then a key at the prompt for disk 2.
constexpr size_t kPromptKey = 4;
const std::vector<uint16_t> kRunKeys = {0x1C0D, 0x1C0D, 0x1C0D, 0x1579, 0x1C0D};

class OneDrive : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        PC_NEEDS_BUILT(fs::exists(sample_disk("DISK1") / "DISK.DSK"),
                       "the sample disk set is made by the build (target sample_disks)");
        mount('C', {"hd"});
    }
    // Runs the installer from drive A; `change` puts disk 2 where disk 1 was, at the prompt,
    // before the chord inserts "the next disk". The exit code.
    int run_changing(const std::function<void()>& change) {
        m_.dos().setdisk(0);
        bool changed = false;
        pc::test::KeyFeed feed(kRunKeys, [&](pc::Machine& m, size_t key) {
            if (key != kPromptKey) return;
            change();
            changed = m.dos().swap_disk('A');
        });
        m_.attach(&feed);
        int code = -1;
        try {
            code = m_.run(instt::main);
        } catch (const pc::MachineStop& stop) {
            ADD_FAILURE() << "stopped: " << stop.reason;
        }
        m_.attach(nullptr);
        EXPECT_TRUE(changed);
        return code;
    }
    void expect_both_disks_installed() {
        EXPECT_EQ(stdout_text(), "Install OK !!\r\n");
        Tree expected = read_tree(sample_disk("DISK1"));
        for (const auto& [rel, contents] : read_tree(sample_disk("DISK2")))
            expected[rel] = contents;
        EXPECT_EQ(read_tree(path("hd/VELK")), expected);
    }
};

TEST_F(OneDrive, AFolderReplacedAtTheSamePathIsTheNextDisk) {
    const fs::path floppy = path("floppy");
    fs::copy(sample_disk("DISK1"), floppy, fs::copy_options::recursive);
    mount_host('A', {floppy});
    EXPECT_EQ(m_.dos().disk_count('A'), 1);
    const int code = run_changing([&] {
        // As a desktop does: the first floppy's folder goes, the second's comes at its place.
        fs::remove_all(floppy);
        fs::copy(sample_disk("DISK2"), floppy, fs::copy_options::recursive);
    });
    EXPECT_EQ(code, 0);
    expect_both_disks_installed();
}

// A loop device that is detached again at the end.
class LoopDevice {
  public:
    // Attaches `image` read only to a free loop device; empty() when that cannot be done.
    explicit LoopDevice(const fs::path& image) {
        const std::string command = "losetup -f --show -r " + quoted(image) + " 2>/dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> out(::popen(command.c_str(), "r"), ::pclose);
        if (!out) return;
        std::array<char, 256> line{};
        if (std::fgets(line.data(), line.size(), out.get())) device_ = line.data();
        while (!device_.empty() && (device_.back() == '\n' || device_.back() == ' ')) {
            device_.pop_back();
        }
    }
    ~LoopDevice() {
        if (!device_.empty()) run("losetup -d " + device_);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    bool empty() const { return device_.empty(); }
    const std::string& device() const { return device_; }
    // losetup changes what a device reads only by detaching it and attaching it again.
    bool repoint(const fs::path& image) const {
        return run("losetup -d " + device_) && run("losetup -r " + device_ + " " + quoted(image));
    }

  private:
    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string device_;
};

TEST_F(OneDrive, ALoopDeviceRepointedAtThePromptIsTheNextDisk) {
    PC_NEEDS_TOOL(::geteuid() == 0 && have_tool("losetup"), "loop devices need root and losetup");
    for (const char* tool : {"mkfs.fat", "mcopy"})
        PC_NEEDS_TOOL(have_tool(tool), tool << " is not installed");
    const fs::path disk1 = sample_image(top_.path(), 1);
    const fs::path disk2 = sample_image(top_.path(), 2);
    ASSERT_FALSE(HasFatalFailure());
    const LoopDevice loop(disk1);
    if (loop.empty()) GTEST_SKIP() << "no loop device could be attached here";
    mount_host('A', {loop.device()});
    bool repointed = false;
    const int code = run_changing([&] { repointed = loop.repoint(disk2); });
    EXPECT_TRUE(repointed);
    EXPECT_EQ(code, 0);
    expect_both_disks_installed();
}

}  // namespace
}  // namespace install_test
