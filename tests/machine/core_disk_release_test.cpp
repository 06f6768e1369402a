// While a program waits for a key the machine holds nothing open on its disks' folders, so the
// person may unmount a medium at a prompt and mount the next one at the same place; the program's
// next call sees the folder that is there then.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/machine.h"
#include "dos/dos.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// The descriptors of this process that lead to `dir` or below it.
std::vector<std::string> descriptors_under(const fs::path& dir) {
    std::vector<std::string> found;
    const std::string top = fs::canonical(dir).string();
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(entry.path(), ec).string();
        if (target == top || target.starts_with(top + "/")) found.push_back(target);
    }
    return found;
}

// At each key wait: what is held under the folder, then disk `n` put in its place at the same
// path, then Enter.
class ChangesDiskAtEachKey final : public Frontend {
  public:
    explicit ChangesDiskAtEachKey(fs::path top) : top_(std::move(top)) {}

    MachineTime now() const override { return now_; }
    void wait(Machine& m, MachineTime deadline, WaitKind kind) override {
        now_ = deadline;
        if (kind != WaitKind::key) return;
        held.push_back(descriptors_under(top_));
        ++disk_;
        fs::rename(top_ / "A", top_ / ("old" + std::to_string(disk_)));
        pc::test::write_file(top_ / "A/DISK.DSK", "disk " + std::to_string(disk_ + 1));
        m.keyboard_controller().enqueue(0x1C);
        m.keyboard_controller().enqueue(0x9C);
    }

    std::vector<std::vector<std::string>> held;  // at each key wait

  private:
    fs::path top_;
    MachineTime now_ = 0;
    int disk_ = 0;
};

std::string read_dos(dos::Dos& dos, const char* path) {
    const int handle = dos.open(path, 0);
    if (handle < 0) return "error " + std::to_string(-handle);
    std::string text(64, '\0');
    const long got = dos.read(handle, text.data(), text.size());
    dos.close(handle);
    text.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return text;
}

TEST(DiskRelease, AKeyWaitHoldsNothingAndTheNextCallSeesTheFolderThere) {
    const pc::test::TempDir top("disk_release");
    ASSERT_TRUE(top.made());
    pc::test::write_file(top / "A/DISK.DSK", "disk 1");
    pc::test::write_file(top / "C/KEEP.TXT", "kept");
    ChangesDiskAtEachKey frontend(top.path());
    Machine m;
    m.attach(&frontend);
    ASSERT_FALSE(m.dos().mount('A', {top / "A"}).has_value());
    ASSERT_FALSE(m.dos().mount('C', {top / "C"}).has_value());
    std::vector<std::string> seen;
    m.run([&](Machine& machine) {
        for (int disk = 0; disk < 3; ++disk) {
            seen.push_back(read_dos(machine.dos(), "A:\\DISK.DSK"));
            seen.push_back(read_dos(machine.dos(), "C:\\KEEP.TXT"));
            EXPECT_FALSE(descriptors_under(top.path()).empty());  // in use: the roots
            if (disk < 2) machine.read_key();
        }
        return 0;
    });
    m.attach(nullptr);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"disk 1", "kept", "disk 2", "kept", "disk 3", "kept"}));
    EXPECT_EQ(frontend.held, (std::vector<std::vector<std::string>>{{}, {}}));
}

}  // namespace
}  // namespace pc
