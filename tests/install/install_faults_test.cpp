// A failing host under a whole install: each host call the install makes (creates, opens, reads,
// writes, closes, listings, on the source and the target) fails in turn with EIO, ENOSPC,
// EMFILE and EACCES. Every run either installs the whole tree exactly and ends "Install OK !!",
// or ends with exit code 1 and a line saying what failed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>

#include "core/machine.h"
#include "dos/disk.h"
#include "faulty_disk.h"
#include "instt/installer.h"
#include "support/files.h"
#include "support/key_feed.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;
using pc::test::Tree;

// What the installer printed.
class OutputRecord final : public pc::RunRecorder {
  public:
    void tone_played(const pc::Tone&) override {}
    void stdout_written(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

struct Outcome {
    int code = -1;
    std::string output;
    Tree installed;
};

class InstallFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(top_.made());
        std::string level;
        for (int i = 0; i < 150 * 1024 + 17; ++i) level += static_cast<char>(i * 13 % 251);
        pc::test::write_file(top_ / "a/DISK.DSK", "Tiny\r\n1\r\n1\r\n");
        pc::test::write_file(top_ / "a/README.TXT", "read me\r\n");
        pc::test::write_file(top_ / "a/DATA/LEVEL.DAT", level);  // several host writes
        pc::test::write_file(top_ / "a/DATA/MAPS/M1.MAP", "map");
        pc::test::write_file(top_ / "a/EMPTY.TXT", "");
        fs::create_directories(top_ / "a/SAVE");  // an empty directory: only its create shows it
        source_ = pc::test::read_tree(top_ / "a");
    }

    // An install of drive A into an empty C:\VELK, both drives failing as `plan` says.
    Outcome install(FaultPlan& plan) {
        fs::remove_all(top_ / "c");
        fs::create_directories(top_ / "c");
        pc::Machine m;
        for (const auto& [drive, folder] : {std::pair{'A', "a"}, std::pair{'C', "c"}}) {
            auto opened = pc::dos::open_disk(top_ / folder, false);
            auto* disk = std::get_if<std::unique_ptr<pc::dos::Disk>>(&opened);
            if (disk == nullptr) {
                ADD_FAILURE() << std::get<std::string>(opened);
                return {};
            }
            m.dos().mount_disk(drive, std::make_unique<FaultyDisk>(std::move(*disk), plan));
        }
        m.dos().setdisk(0);
        namespace key = pc::test::key;
        pc::test::KeyFeed keys({key::kEnter, key::kEnter, key::kEnter, pc::test::typed('y')});
        m.attach(&keys);
        OutputRecord output;
        m.record_to(&output);
        Outcome outcome;
        try {
            outcome.code = m.run(instt::main);
        } catch (const pc::MachineStop& stop) {
            outcome.code = stop.code;
        }
        m.attach(nullptr);
        m.record_to(nullptr);
        outcome.output = output.text();
        outcome.installed = pc::test::read_tree(top_ / "c/VELK");
        return outcome;
    }

    bool installed_exactly(const Outcome& o) const {
        return o.code == 0 && o.output == "Install OK !!\r\n" && o.installed == source_;
    }
    // Exit code 1, and the closing line after the line that names the failure (or the identity
    // file's own closing line, when it is what could not be read).
    static bool failed_and_said_so(const Outcome& o) {
        const std::string closing = "Install error !!\r\n";
        return o.code == 1 && ((o.output.ends_with(closing) && o.output.size() > closing.size() &&
                                o.output.find("Install OK") == std::string::npos) ||
                               o.output == "Install label error !\r\n");
    }

    pc::test::TempDir top_{"install_faults"};
    Tree source_;
};

TEST_F(InstallFaults, EachHostCallFailingInTurnEndsInOkOrAFailureLine) {
    FaultPlan clean;
    const Outcome clean_run = install(clean);
    ASSERT_TRUE(installed_exactly(clean_run)) << clean_run.output;
    for (size_t k = 0; k < kHostCallKinds; ++k) {
        const auto kind = static_cast<HostCall>(k);
        ASSERT_GT(clean.seen[k], 0) << "an install makes no " << name_of(kind) << " call";
        for (const int error : {EIO, ENOSPC, EMFILE, EACCES}) {
            for (int nth = 0; nth < clean.seen[k]; ++nth) {
                FaultPlan plan{kind, nth, error};
                const Outcome o = install(plan);
                EXPECT_TRUE(plan.hit);
                EXPECT_TRUE(installed_exactly(o) || failed_and_said_so(o))
                    << name_of(kind) << " " << nth << " failing with " << std::strerror(error)
                    << ": exit " << o.code << ", output:\n"
                    << o.output;
            }
        }
    }
}

}  // namespace
}  // namespace install_test
