// Change notices of watched host directories, read for us by the kernel or read at every ask:
// both deliveries give every notice once, at the first ask after the change, however many came.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dos/change_notices.h"
#include "dos_fixture.h"

namespace pc::dos::test {
namespace {

namespace fs = std::filesystem;
using Delivery = ChangeNotices::Delivery;

// Serves both to set the watches and to filter what they deliver. Modify and close events are left
// out, so making a file gives one notice even when content is written to it.
constexpr uint32_t kMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// Each test runs once per delivery, which GetParam() passes to the ChangeNotices under test.
class ChangeNoticesTest : public HostTree, public ::testing::WithParamInterface<Delivery> {
  protected:
    void SetUp() override {
        HostTree::SetUp();
        dir("w");
        file("w/OLD.DAT", "old");
    }

    // (kind of change, name) of each notice taken now, for the directory `watch`.
    static std::vector<std::pair<uint32_t, std::string>> taken(ChangeNotices& notices, int watch) {
        std::vector<std::pair<uint32_t, std::string>> out;
        for (const auto& n : notices.take()) {
            // Masking drops extra flags such as IN_ISDIR, which the kernel adds when the directory
            // itself changes, so results compare with plain event bits. Notices for other watches
            // are taken too, but discarded here.
            if (n.watch == watch) out.emplace_back(n.mask & (kMask | IN_IGNORED), n.name);
        }
        return out;
    }
};

TEST_P(ChangeNoticesTest, EveryChangeIsTakenOnceAtTheNextAsk) {
    using Taken = std::vector<std::pair<uint32_t, std::string>>;
    struct Case {
        const char* what;
        std::function<void()> change;
        Taken expected;
    };
    // A rename inside the directory gives two notices, old name first. A change to the directory
    // itself carries an empty name, since inotify names only the entries within a watched
    // directory.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"a file made", [this] { file("w/NEW.DAT", "n"); }, {{IN_CREATE, "NEW.DAT"}}},
        {"a file removed", [this] { fs::remove(path("w/OLD.DAT")); }, {{IN_DELETE, "OLD.DAT"}}},
        {"a file renamed",
         [this] { fs::rename(path("w/OLD.DAT"), path("w/RENAMED.DAT")); },
         {{IN_MOVED_FROM, "OLD.DAT"}, {IN_MOVED_TO, "RENAMED.DAT"}}},
        {"the directory's own mode",
         [this] { ::chmod(path("w").c_str(), 0700); },
         {{IN_ATTRIB, ""}}},
        {"a name longer than most",
         [this] { file("w/" + std::string(200, 'x'), ""); },
         {{IN_CREATE, std::string(200, 'x')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeNotices notices(GetParam());
        ASSERT_TRUE(notices.valid());
        // IN_ONLYDIR restricts what may be watched and is not an event, so it is added here and
        // kept out of kMask.
        const int watch = notices.watch(path("w").string(), kMask | IN_ONLYDIR);
        ASSERT_GE(watch, 0);
        c.change();
        EXPECT_EQ(taken(notices, watch), c.expected);
        EXPECT_EQ(taken(notices, watch), Taken{});  // nothing twice
        // And the notices go on after the first ask.
        file("w/LATER.DAT", "");
        EXPECT_EQ(taken(notices, watch), (Taken{{IN_CREATE, "LATER.DAT"}}));
        fs::remove(path("w/LATER.DAT"));
        taken(notices, watch);
        // The cases remove or rename OLD.DAT, so the tree is rebuilt by hand for the next one.
        // Ending on SetUp also leaves a tree for the TearDown that the test framework runs after
        // the body.
        TearDown();
        SetUp();
    }
}

// Makes 300 files without taking anything in between, then checks that one take returns them all
// and that delivery still works afterwards.
TEST_P(ChangeNoticesTest, ABurstLargerThanTheReadBuffersIsTakenWhole) {
    // Each create wakes the reader on its own, so 300 notices take far more reads than the
    // kernel holds buffers for between two asks.
    ChangeNotices notices(GetParam());
    const int watch = notices.watch(path("w").string(), kMask | IN_ONLYDIR);
    ASSERT_GE(watch, 0);
    std::set<std::string> made;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "F" + std::to_string(i) + ".DAT";
        file("w/" + name, "");
        made.insert(name);
    }
    std::set<std::string> seen;
    // The set alone would hide a notice given twice. With equal sets, a count of 300 shows that
    // each name came exactly once.
    size_t count = 0;
    for (const auto& [mask, name] : taken(notices, watch)) {
        EXPECT_EQ(mask, static_cast<uint32_t>(IN_CREATE)) << name;
        seen.insert(name);
        ++count;
    }
    EXPECT_EQ(seen, made);
    EXPECT_EQ(count, made.size());
    file("w/AFTER.DAT", "");
    EXPECT_EQ(taken(notices, watch),
              (std::vector<std::pair<uint32_t, std::string>>{{IN_CREATE, "AFTER.DAT"}}));
}

TEST_P(ChangeNoticesTest, TwoDirectoriesKeepTheirOwnWatches) {
    dir("v");
    ChangeNotices notices(GetParam());
    const int w = notices.watch(path("w").string(), kMask | IN_ONLYDIR);
    const int v = notices.watch(path("v").string(), kMask | IN_ONLYDIR);
    ASSERT_GE(w, 0);
    ASSERT_GE(v, 0);
    EXPECT_NE(w, v);
    // Watching the same directory again must return the number it already has, not a second watch.
    EXPECT_EQ(notices.watch(path("w").string(), kMask | IN_ONLYDIR), w);
    file("v/IN_V.DAT", "");
    // The notice from v is still waiting when w is dropped, so this checks two things: the change
    // made in w afterwards is not reported, and the one pending for v survives.
    notices.unwatch(w);
    file("w/IN_W.DAT", "");
    std::vector<std::pair<int, std::string>> got;
    for (const auto& n : notices.take()) {
        // Removing a watch makes the kernel send IN_IGNORED for it, which is no change to a file
        // and is skipped. take() is used directly because the watch numbers are compared as well.
        if (!(n.mask & IN_IGNORED)) got.emplace_back(n.watch, n.name);
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{v, "IN_V.DAT"}}));
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ChangeNoticesTest,
                         ::testing::Values(Delivery::ring, Delivery::read),
                         [](const ::testing::TestParamInfo<Delivery>& p) {
                             // Gives the test names a readable ending, Ring or Read, in place of
                             // the parameter's index.
                             return p.param == Delivery::ring ? "Ring" : "Read";
                         });

}  // namespace
}  // namespace pc::dos::test
