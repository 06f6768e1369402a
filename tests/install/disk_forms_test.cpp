// The sample disk set in every form a floppy set comes in, each made at test time by the
// system's own tools (mkfs.fat and mcopy for images, zip, 7z, tar, gzip, xz, and dsktrans of
// libdsk for the archivists' formats), mounted as drive A and installed: drive C ends up byte
// for byte as after an install from the two folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "disk_fixture.h"
#include "instt/installer.h"
#include "sample_images.h"
#include "support/files.h"
#include "support/host_tools.h"
#include "support/paths.h"
#include "teledisk_advanced.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;
using pc::test::sample_disk;

// Each entry of kForms becomes one install test. SetUp checks the tools and mounts an empty drive
// C, the entry's make builds its files in the temporary folder and returns their paths, and the
// test mounts those as drive A, runs the installer and compares the tree it wrote with the sample
// folders. Form and DiskForms name each other, so the class is declared ahead: a recipe takes the
// fixture, and the fixture carries a Form as its parameter.
class DiskForms;
struct Form {
    const char* name;
    std::vector<std::string> tools;  // besides mkfs.fat and mcopy
    // Makes the form in the test's folder; the paths to mount as drive A.
    std::function<std::vector<fs::path>(DiskForms&)> make;
};

// The recipes are lambdas and a free function, so what they call is public here; DiskTest keeps
// path and top_ protected.
class DiskForms : public DiskTest, public ::testing::WithParamInterface<Form> {
  public:
    using DiskTest::path;
    void shell(const std::string& command) { shell_in(top_.path(), command); }
    // Several recipes drop the returned path and name disk1.img and disk2.img in their commands,
    // so they depend on those file names.
    fs::path image(int n) { return sample_image(top_.path(), n); }
    // A copy of the sample set's folders in the test's folder, under `under`.
    void folders(const std::string& under = ".") {
        // fs::copy makes the last folder of its target but not the parents: for "VELK" this must
        // exist before VELK/DISK1 can be made.
        dir(under);
        for (const char* disk : {"DISK1", "DISK2"}) {
            fs::copy(sample_disk(disk), path(under) / disk, fs::copy_options::recursive);
        }
    }

  protected:
    void SetUp() override {
        DiskTest::SetUp();
        PC_NEEDS_BUILT(fs::exists(sample_disk("DISK1") / "DISK.DSK"),
                       "the sample disk set is made by the build (target sample_disks)");
        std::vector<std::string> tools = GetParam().tools;
        // Asked of every form, even those that pack only folders.
        tools.insert(tools.end(), {"mkfs.fat", "mcopy"});
        for (const std::string& tool : tools) {
            PC_NEEDS_TOOL(have_tool(tool),
                          tool << " is not installed (scripts/deps.sh installs it)");
        }
        mount('C', {"hd"});
    }
};

TEST_P(DiskForms, InstallsAsTheFolders) {
    const std::vector<fs::path> disks = GetParam().make(*this);
    // A fatal assertion in a helper returns only from that helper, so make may come back with
    // paths to files that were not made.
    if (HasFatalFailure()) return;
    const auto error = m_.dos().mount('A', disks);
    ASSERT_FALSE(error.has_value()) << error->message;
    // DOS counts drives from 0, so this makes A the current drive.
    m_.dos().setdisk(0);
    // Handed over before the run, which returns only when the installer ends. The swap stands
    // ahead of the last Enter, so the disk changes before that key.
    keys("press Enter\npress Enter\npress Enter\ntype \"y\"\nswap A\npress Enter\n");
    int code = -1;
    try {
        code = m_.run(instt::main);
    } catch (const pc::MachineStop& stop) {
        FAIL() << "stopped: " << stop.reason;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(stdout_text(), "Install OK !!\r\n");
    Tree expected = read_tree(sample_disk("DISK1"));
    // A file on both disks takes the contents from DISK2, the disk installed last.
    for (const auto& [rel, contents] : read_tree(sample_disk("DISK2"))) expected[rel] = contents;
    EXPECT_EQ(read_tree(path("hd/VELK")), expected);
}

// Turns both raw images into one dsktrans type and returns them in disk order. With ".td0" the
// files are disk1.td0 and disk2.td0, names that ZipOfTeleDiskImages relies on.
std::vector<fs::path> archivist(DiskForms& t, const char* type, const char* extension) {
    std::vector<fs::path> out;
    for (int n : {1, 2}) {
        const fs::path img = t.image(n);
        const std::string name = "disk" + std::to_string(n) + extension;
        t.shell(std::string("dsktrans -itype raw -otype ") + type + " " + quoted(img) + " " + name);
        out.push_back(t.path(name));
    }
    return out;
}

// A recipe returns either one archive holding both disks or two files, disk 1 first.
const Form kForms[] = {
    {"ZipOfImages",
     {"zip"},
     [](DiskForms& t) {
         t.image(1);
         t.image(2);
         // Disk 2 is packed first, so the order inside the archive must not decide which disk is
         // first.
         t.shell("zip -q SET.ZIP disk2.img disk1.img");
         return std::vector<fs::path>{t.path("SET.ZIP")};
     }},
    {"Zip64OfImages",
     {"zip"},
     [](DiskForms& t) {
         t.image(1);
         t.image(2);
         // -fz forces Zip64 records, which an archive this small would not otherwise get.
         t.shell("zip -q -fz SET.ZIP disk1.img disk2.img");
         return std::vector<fs::path>{t.path("SET.ZIP")};
     }},
    {"ZipOfFolders",
     {"zip"},
     [](DiskForms& t) {
         t.folders();
         t.shell("zip -q -r SET.ZIP DISK1 DISK2");
         return std::vector<fs::path>{t.path("SET.ZIP")};
     }},
    {"OneZipPerDisk",
     {"zip"},
     [](DiskForms& t) {
         t.folders();
         // Zipping from inside each folder puts its files at the archive's root, with no DISK1 or
         // DISK2 above them.
         t.shell("cd DISK1 && zip -q -r ../D1.ZIP . && cd ../DISK2 && zip -q -r ../D2.ZIP .");
         return std::vector<fs::path>{t.path("D1.ZIP"), t.path("D2.ZIP")};
     }},
    {"SevenZipOfFolders",
     {"7z"},
     [](DiskForms& t) {
         t.folders();
         t.shell("7z a -bd SET.7Z DISK1 DISK2");
         return std::vector<fs::path>{t.path("SET.7Z")};
     }},
    {"TarGzOfFoldersInOneFolder",
     {"tar", "gzip"},
     [](DiskForms& t) {
         // Puts both disk folders one level down, as VELK/DISK1 and VELK/DISK2.
         t.folders("VELK");
         t.shell("tar czf SET.TGZ VELK");
         return std::vector<fs::path>{t.path("SET.TGZ")};
     }},
    {"TarXzOfImages",
     {"tar", "xz"},
     [](DiskForms& t) {
         t.image(1);
         t.image(2);
         t.shell("tar cJf SET.TAR.XZ disk1.img disk2.img");
         return std::vector<fs::path>{t.path("SET.TAR.XZ")};
     }},
    {"ImgGz",
     {"gzip"},
     [](DiskForms& t) {
         t.image(1);
         t.image(2);
         t.shell("gzip -k disk1.img disk2.img");
         return std::vector<fs::path>{t.path("disk1.img.gz"), t.path("disk2.img.gz")};
     }},
    {"ImageDisk", {"dsktrans"}, [](DiskForms& t) { return archivist(t, "imd", ".imd"); }},
    {"TeleDisk", {"dsktrans"}, [](DiskForms& t) { return archivist(t, "tele", ".td0"); }},
    {"TeleDiskAdvancedCompression",
     {"dsktrans"},
     [](DiskForms& t) {
         std::vector<fs::path> out;
         for (const fs::path& normal : archivist(t, "tele", ".td0")) {
             const std::string bytes = pc::test::read_file(normal);
             const auto advanced = teledisk_advanced({bytes.begin(), bytes.end()});
             // The repacked copy lies beside the normal one: disk1.td0 gives adv_disk1.td0.
             out.push_back(normal.parent_path() / ("adv_" + normal.filename().string()));
             pc::test::write_file(out.back(), advanced);
         }
         return out;
     }},
    {"CopyQM", {"dsktrans"}, [](DiskForms& t) { return archivist(t, "copyqm", ".cqm"); }},
    {"ZipOfTeleDiskImages",
     {"dsktrans", "zip"},
     [](DiskForms& t) {
         archivist(t, "tele", ".td0");
         t.shell("zip -q SET.ZIP disk1.td0 disk2.td0");
         return std::vector<fs::path>{t.path("SET.ZIP")};
     }},
};

// The form's name ends the test's name, as in Forms/DiskForms.InstallsAsTheFolders/ImgGz, so
// GoogleTest needs it unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Forms, DiskForms, ::testing::ValuesIn(kForms),
                         [](const auto& form) { return std::string(form.param.name); });

}  // namespace
}  // namespace install_test
