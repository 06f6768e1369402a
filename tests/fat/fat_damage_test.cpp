// Damaged images: each kind of damage is refused at open or fails only the read or listing
// that meets it, on a FAT12 and a FAT16 image alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "dos/fat_image.h"
#include "fat/fat_tools.h"

namespace pc::dos::test {
namespace {

// Where the damage goes, found on the sound image.
struct Layout {
    // The geometry is taken before BIG.BIN is written and stays valid afterwards, since adding a
    // file changes no boot sector field.
    FatGeometry g;
    uint16_t big = 0;  // first cluster of BIG.BIN (three clusters)
    uint16_t sub = 0;  // the one cluster of SUB
    // Byte offsets in the image of the two 32-byte root entries. Zero means not found, because
    // offset 0 belongs to the boot sector.
    size_t big_entry = 0;
    size_t sub_entry = 0;

    bool fat12() const { return g.width == FatWidth::kFat12; }
    // The marker depends on the width: a 12-bit entry holds FF7h for a bad cluster, a 16-bit one
    // FFF7h. Writing the wrong width's value would turn the row into a different kind of damage.
    uint32_t bad() const { return fat12() ? 0xFF7 : 0xFFF7; }
    uint32_t end() const { return fat12() ? 0xFFF : 0xFFFF; }

    // The rows name only a cluster and a value. Packing it into 12 or 16 bits is left to
    // set_fat_entry, which gets the width from g, so one row serves both images.
    void set_fat(std::vector<uint8_t>& bytes, uint32_t cluster, uint32_t value) const {
        set_fat_entry(bytes, g, cluster, value);
    }
};

// Low byte first, as FAT stores its numbers: 8192 is 2000h and is written as 00h, 20h. Both at and
// at + 1 must lie inside the buffer.
void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The effect picks which checks in the test loop are turned round. A refused image ends its round
// after the message check; the other two must still open, and everything the damage does not touch
// must still read.
enum class Effect { kRefused, kBigUnreadable, kSubUnlistable };

// The row's function is a plain pointer, so its lambda cannot capture anything and takes all
// positions from the Layout it is given.
struct Damage {
    const char* name;
    void (*apply)(std::vector<uint8_t>&, const Layout&);
    Effect effect;
    // Searched for as a substring. An empty text would match any error, so a refused row has to
    // give its own.
    const char* message = "";  // part of the error, for kRefused
};

using B = std::vector<uint8_t>;
using L = Layout;

// Fixed offsets are boot sector fields. Offsets added to big_entry or sub_entry are directory
// entry fields: 26 is the first cluster, 28 the low half of the size and 30 the high half. Rows
// run independently, so their order does not matter.
const Damage kDamages[] = {
    {"zeroed boot sector", [](B& b, const L&) { std::fill(b.begin(), b.begin() + 512, 0); },
     Effect::kRefused, "not a FAT12/FAT16 disk image: bytes per sector 0"},
    {"bytes per sector 0", [](B& b, const L&) { put16(b, 11, 0); }, Effect::kRefused,
     "bytes per sector 0"},
    {"bytes per sector 3", [](B& b, const L&) { put16(b, 11, 3); }, Effect::kRefused,
     "bytes per sector 3"},
    {"bytes per sector 8192", [](B& b, const L&) { put16(b, 11, 8192); }, Effect::kRefused,
     "bytes per sector 8192"},
    {"sectors per cluster 0", [](B& b, const L&) { b[13] = 0; }, Effect::kRefused,
     "sectors per cluster 0"},
    {"sectors per cluster 3", [](B& b, const L&) { b[13] = 3; }, Effect::kRefused,
     "sectors per cluster 3"},
    {"media byte 12h", [](B& b, const L&) { b[21] = 0x12; }, Effect::kRefused, "media byte 12h"},
    {"no reserved sector", [](B& b, const L&) { put16(b, 14, 0); }, Effect::kRefused,
     "reserved sectors 0"},
    {"no FAT", [](B& b, const L&) { b[16] = 0; }, Effect::kRefused, "number of FATs 0"},
    {"no root directory", [](B& b, const L&) { put16(b, 17, 0); }, Effect::kRefused,
     "root directory entries 0"},
    {"no sectors", [](B& b, const L&) { put16(b, 19, 0); }, Effect::kRefused, "total sectors 0"},
    {"too many clusters for FAT16",
     [](B& b, const L&) {
         // One sector per cluster makes the cluster count nearly equal to the sector count. The
         // 16-bit total at 19 must be zero for the 32-bit total at 32 to count; its high word of 2
         // gives 2 * 65536 = 131072 sectors, more clusters than 16-bit entries can number.
         b[13] = 1;
         put16(b, 19, 0);
         put16(b, 32, 0);
         put16(b, 34, 2);  // 131072 sectors
     },
     Effect::kRefused, "(FAT32 is not supported)"},
    {"FAT too small for the clusters", [](B& b, const L&) { put16(b, 22, 1); }, Effect::kRefused,
     "too few for"},
    {"truncated in the FAT", [](B& b, const L& l) { b.resize(l.g.fat_offset + 100); },
     Effect::kRefused, "truncated"},
    {"truncated in the root directory",
     [](B& b, const L& l) { b.resize(l.g.root_offset + l.g.root_bytes - 1); }, Effect::kRefused,
     "truncated"},

    {"chain loops", [](B& b, const L& l) { l.set_fat(b, l.big + 2u, l.big); },
     Effect::kBigUnreadable},
    {"chain points to itself", [](B& b, const L& l) { l.set_fat(b, l.big, l.big); },
     Effect::kBigUnreadable},
    {"chain leaves the volume",
     [](B& b, const L& l) { l.set_fat(b, l.big + 1u, l.g.max_cluster() + 1); },
     Effect::kBigUnreadable},
    {"chain meets a reserved cluster", [](B& b, const L& l) { l.set_fat(b, l.big, 1); },
     Effect::kBigUnreadable},
    {"chain meets a free cluster", [](B& b, const L& l) { l.set_fat(b, l.big, 0); },
     Effect::kBigUnreadable},
    {"chain meets a bad cluster", [](B& b, const L& l) { l.set_fat(b, l.big + 1u, l.bad()); },
     Effect::kBigUnreadable},
    {"chain ends early", [](B& b, const L& l) { l.set_fat(b, l.big, l.end()); },
     Effect::kBigUnreadable},
    {"size beyond the chain", [](B& b, const L& l) { put16(b, l.big_entry + 28, 0xFFFF); },
     Effect::kBigUnreadable},
    {"huge size", [](B& b, const L& l) { put16(b, l.big_entry + 30, 0xFFFF); },
     Effect::kBigUnreadable},
    {"file starts at cluster 0", [](B& b, const L& l) { put16(b, l.big_entry + 26, 0); },
     Effect::kBigUnreadable},
    {"truncated in the data",
     [](B& b, const L& l) { b.resize(l.g.data_offset + (l.big - 2u + 2u) * l.g.cluster_bytes); },
     Effect::kBigUnreadable},

    {"directory chain loops", [](B& b, const L& l) { l.set_fat(b, l.sub, l.sub); },
     Effect::kSubUnlistable},
    {"directory chain leaves the volume",
     [](B& b, const L& l) { l.set_fat(b, l.sub, l.g.max_cluster() + 1); }, Effect::kSubUnlistable},
    {"directory starts at cluster 0", [](B& b, const L& l) { put16(b, l.sub_entry + 26, 0); },
     Effect::kSubUnlistable},
    {"directory starts past the volume",
     [](B& b, const L& l) { put16(b, l.sub_entry + 26, 0xFFF0); }, Effect::kSubUnlistable},
};

// Steps through the root directory in 32-byte entries and compares the raw 11-byte name. The array
// reference accepts only literals of 11 characters plus the terminator, so a wrongly padded name
// does not compile.
size_t root_entry_offset(const std::vector<uint8_t>& bytes, const FatGeometry& g,
                         const char (&name)[12]) {
    for (size_t at = g.root_offset; at < g.root_offset + g.root_bytes; at += 32) {
        if (std::memcmp(&bytes[at], name, 11) == 0) return at;
    }
    return 0;
}

struct Base {
    const char* name;
    int kilobytes;
    const char* mkfs_options;
};

// One test body runs for both widths; the table is walked inside it, so an image is built once per
// width and not once per row.
class FatDamage : public FatTools, public ::testing::WithParamInterface<Base> {};

TEST_P(FatDamage, IsRefusedOrContained) {
    const auto img = make_image("disk.img", GetParam().kilobytes, GetParam().mkfs_options);
    const auto small = pattern(100, 4);
    const auto inner = pattern(50, 5);
    put(img, "/SMALL.TXT", small);
    mkdir(img, "/SUB");
    put(img, "/SUB/INNER.TXT", inner);
    const auto sound = read_host_file(img);

    // Opened first without BIG.BIN, because the file's length depends on the cluster size that
    // only the geometry tells.
    auto opened = FatImage::open_bytes(sound);
    ASSERT_TRUE(std::holds_alternative<FatImage>(opened));
    Layout layout;
    layout.g = std::get<FatImage>(opened).geometry();
    // BIG.BIN spans exactly three clusters, whatever their size.
    const auto big = pattern(layout.g.cluster_bytes * 3, 6);
    put(img, "/BIG.BIN", big);
    const auto base = read_host_file(img);
    // The second open finds the new file. sound_image refers into opened, so opened must not be
    // assigned again while it is used.
    opened = FatImage::open_bytes(base);
    const FatImage& sound_image = std::get<FatImage>(opened);
    layout.big = sound_image.find({"BIG.BIN"})->first_cluster;
    layout.sub = sound_image.find({"SUB"})->first_cluster;
    // Names on the disk are padded with spaces to 8 + 3 characters and have no dot.
    layout.big_entry = root_entry_offset(base, layout.g, "BIG     BIN");
    layout.sub_entry = root_entry_offset(base, layout.g, "SUB        ");
    ASSERT_NE(layout.big_entry, 0u);
    ASSERT_NE(layout.sub_entry, 0u);
    // Truncation at BIG's last cluster only works with BIG last on the disk.
    ASSERT_GT(layout.big, layout.sub);

    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // A fresh copy for each row, so damage never adds up.
        std::vector<uint8_t> bytes = base;
        damage.apply(bytes, layout);
        auto result = FatImage::open_bytes(bytes);
        if (damage.effect == Effect::kRefused) {
            const auto* error = std::get_if<std::string>(&result);
            // A failed ASSERT leaves the whole test, so the rows after it are not tried; the trace
            // names the row that stopped it.
            ASSERT_NE(error, nullptr);
            EXPECT_NE(error->find(damage.message), std::string::npos) << *error;
            continue;
        }
        const auto* image = std::get_if<FatImage>(&result);
        ASSERT_NE(image, nullptr) << std::get<std::string>(result);

        const auto small_entry = image->find({"SMALL.TXT"});
        ASSERT_TRUE(small_entry.has_value());
        // read_file gives an optional. An empty one is unequal to the content, so a failed read
        // also fails here.
        EXPECT_EQ(image->read_file(*small_entry), small);

        const auto big_entry = image->find({"BIG.BIN"});
        ASSERT_TRUE(big_entry.has_value());
        std::vector<uint8_t> out(10);
        const bool big_damaged = damage.effect == Effect::kBigUnreadable;
        EXPECT_EQ(image->read_file(*big_entry).has_value(), !big_damaged);
        // Ten bytes from the start must fail even when the damage lies further on. The data
        // truncation, for example, keeps BIG's first two clusters and drops the third, yet this
        // read has to give -1.
        EXPECT_EQ(image->read(*big_entry, 0, out), big_damaged ? -1 : 10);
        if (!big_damaged) {
            EXPECT_EQ(image->read_file(*big_entry), big);
        }

        const bool sub_damaged = damage.effect == Effect::kSubUnlistable;
        EXPECT_EQ(image->list({"SUB"}).has_value(), !sub_damaged);
        // The lookup passes through SUB, so a directory that cannot be listed hides its files too,
        // although INNER.TXT's own chain is untouched.
        const auto inner_entry = image->find({"SUB", "INNER.TXT"});
        EXPECT_EQ(inner_entry.has_value(), !sub_damaged);
        if (inner_entry) {
            EXPECT_EQ(image->read_file(*inner_entry), inner);
        }
    }
}

// With 512-byte sectors, 2112 KB are 4224 sectors. At one sector per cluster that leaves more than
// the 4084 clusters FAT12 can have, which keeps the second image truly FAT16.
INSTANTIATE_TEST_SUITE_P(BothWidths, FatDamage,
                         ::testing::Values(Base{"FAT12", 1440, ""},
                                           Base{"FAT16", 2112, "-F 16 -s 1"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pc::dos::test
