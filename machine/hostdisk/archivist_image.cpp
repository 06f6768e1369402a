/*
 * Recognises an archivist's disk image by its first bytes and has libdsk read it into one plain
 * run of sectors. Images on the host and images held in memory meet in read_sectors, since libdsk
 * takes a file name: a path goes in as it is, bytes go through a file in memory. Failures come
 * back as text that begins with the format's name or with what could not be done, for the caller
 * to put a path before.
 */
#include "hostdisk/archivist_image.h"

#include <fcntl.h>
#include <libdsk.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string_view>

#include "dos/descriptor.h"
#include "dos/fat_image.h"
#include "dos/host_errors.h"
#include "lazy/lazy_library.h"

namespace pc::dos {
namespace {

using namespace std::string_view_literals;

// libdsk, opened at the first image of its formats: a run with none does not load it.
constinit LazyLibrary kLibdsk{PC_LIBDSK_SONAME};
// As these hide libdsk's own functions of the same names, read_sectors opens the library before
// its first call through them.
constinit LazyFunction<decltype(::dsk_close)> dsk_close{kLibdsk, "dsk_close"};
constinit LazyFunction<decltype(::dsk_getgeom)> dsk_getgeom{kLibdsk, "dsk_getgeom"};
constinit LazyFunction<decltype(::dsk_lread)> dsk_lread{kLibdsk, "dsk_lread"};
constinit LazyFunction<decltype(::dsk_open)> dsk_open{kLibdsk, "dsk_open"};
constinit LazyFunction<decltype(::dsk_strerror)> dsk_strerror{kLibdsk, "dsk_strerror"};

// A view and not a plain C string, because some signatures contain a zero byte that has to be
// compared too.
struct Signature {
    std::string_view bytes;
    ArchivistFormat format;
};

// The sv suffix keeps the length: "TD\0"sv is three bytes, where a plain literal would end at the
// zero and match any text that begins with "TD". No signature here is the beginning of another, so
// the order of the rows does not matter; a new row should keep that so.
constexpr std::array kSignatures = {
    Signature{"IMD "sv, {"imd", "an ImageDisk image"}},
    Signature{"TD\0"sv, {"tele", "a TeleDisk image"}},
    Signature{"td\0"sv, {"tele", "a TeleDisk image (advanced compression)"}},
    Signature{"CQ\x14"sv, {"copyqm", "a CopyQM image"}},
    Signature{"MV - CPC"sv, {"dsk", "a CPCEMU DSK image"}},
    Signature{"EXTENDED CPC DSK"sv, {"edsk", "an extended DSK image"}},
    Signature{"ACT Apricot disk image\x1A\x04"sv, {"apridisk", "an APRIDISK image"}},
    Signature{"LBS\x01"sv, {"ldbs", "a LibDsk block store"}},
    Signature{"QRST"sv, {"qrst", "a QRST image"}},
    Signature{"<CPM_Disk>"sv, {"ydsk", "a YAZE disk image"}},
};

// dsk_close takes the address of the handle; d is this call's own copy, so its address can be
// given.
struct DriverClose {
    void operator()(DSK_PDRIVER d) const { dsk_close(&d); }
};
using Driver = std::unique_ptr<dsk_driver, DriverClose>;

std::string libdsk_error(dsk_err_t err) {
    const char* text = dsk_strerror(err);
    return text ? text : "libdsk error " + std::to_string(err);
}

// Every sector of the disk in logical order: cylinder by cylinder, each head's track in turn.
std::variant<std::vector<uint8_t>, std::string> read_sectors(const char* file,
                                                             const ArchivistFormat& format) {
    if (std::string why; !kLibdsk.open(&why)) {
        return std::string(format.name) + " that cannot be read here: " + why;
    }
    // Stays a bare pointer until dsk_open has succeeded. From `drive` on, each return closes it.
    DSK_PDRIVER opened = nullptr;
    // libdsk finds a compression (gzip, squeeze) by itself; the format is told, as its guess
    // among every driver would also try a floppy drive or a directory.
    if (const dsk_err_t err = dsk_open(&opened, file, format.driver, nullptr); err != DSK_ERR_OK) {
        return std::string(format.name) + " that cannot be read: " + libdsk_error(err);
    }
    const Driver drive(opened);
    DSK_GEOMETRY geometry{};
    if (const dsk_err_t err = dsk_getgeom(drive.get(), &geometry); err != DSK_ERR_OK) {
        return std::string(format.name) + " whose layout cannot be told: " + libdsk_error(err);
    }
    // The first factor is widened so that the product is worked out in 64 bits. For a 1.44 MB
    // floppy: 80 cylinders * 2 heads * 18 sectors = 2,880 sectors, times 512 = 1,474,560 bytes.
    const uint64_t sectors =
        uint64_t{geometry.dg_cylinders} * geometry.dg_heads * geometry.dg_sectors;
    const uint64_t size = sectors * geometry.dg_secsize;
    // The layout comes from the file and decides how much memory is taken, so it is checked before
    // the vector is made.
    if (geometry.dg_secsize < 128 || geometry.dg_secsize > 8192 || sectors == 0 ||
        size > FatImage::kMaxImageBytes) {
        return std::string(format.name) + " with a layout no floppy has (" +
               std::to_string(geometry.dg_cylinders) + " cylinders, " +
               std::to_string(geometry.dg_heads) + " heads, " +
               std::to_string(geometry.dg_sectors) + " sectors of " +
               std::to_string(geometry.dg_secsize) + " bytes)";
    }
    std::vector<uint8_t> image(static_cast<size_t>(size));
    // Sector s lands at s * dg_secsize: with 18 sectors of 512 bytes to a track, sector 18, the
    // first of the second track, goes to 9,216. A sector that cannot be read refuses the image,
    // rather than leaving a hole of zeros in it.
    for (uint64_t s = 0; s < sectors; ++s) {
        uint8_t* at = image.data() + s * geometry.dg_secsize;
        if (const dsk_err_t err =
                dsk_lread(drive.get(), &geometry, at, static_cast<dsk_lsect_t>(s));
            err != DSK_ERR_OK) {
            return std::string(format.name) + " whose sector " + std::to_string(s) +
                   " cannot be read: " + libdsk_error(err);
        }
    }
    return image;
}

}  // namespace

// A file shorter than a signature does not match it, so an empty span is no archivist's image.
std::optional<ArchivistFormat> archivist_format(std::span<const uint8_t> head) {
    for (const Signature& s : kSignatures) {
        if (head.size() >= s.bytes.size() &&
            std::equal(s.bytes.begin(), s.bytes.end(), head.begin(),
                       [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; })) {
            return s.format;
        }
    }
    return std::nullopt;
}

std::variant<std::vector<uint8_t>, std::string> read_archivist_image(
    const std::filesystem::path& path, const ArchivistFormat& format) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    // On an error file_size gives the largest number there is, so without !ec a missing file would
    // be called too large. The error itself is left for libdsk to meet and report.
    if (!ec && size > FatImage::kMaxImageBytes) {
        return std::string(format.name) + " larger than a floppy's";
    }
    return read_sectors(path.c_str(), format);
}

std::variant<std::vector<uint8_t>, std::string> read_archivist_image(
    std::span<const uint8_t> bytes, const ArchivistFormat& format) {
    // libdsk reads files by name: the bytes are given to it as a file in memory.
    const Descriptor file(::memfd_create("archivist-image", MFD_CLOEXEC));
    if (!file.valid()) return "cannot hold the image: " + host_error_text(errno);
    size_t done = 0;
    // write may take fewer bytes than it is given, and a signal may interrupt it, so it goes on
    // from `done` until the whole image is in.
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "cannot hold the image: " + host_error_text(errno);
        done += static_cast<size_t>(n);
    }
    // Opening this name gives a new descriptor with a position of its own, so libdsk starts at
    // byte 0 although the writes left `file` at the end. `file` has to stay open until
    // read_sectors returns.
    const std::string name = "/proc/self/fd/" + std::to_string(file.get());
    return read_sectors(name.c_str(), format);
}

bool ArchivistForms::is_image(std::span<const uint8_t> bytes) const {
    return ImageForms::is_image(bytes) || archivist_format(bytes).has_value();
}

// Bytes without a signature known here are handed back unchanged, taken to be a plain image
// already.
std::variant<std::vector<uint8_t>, std::string> ArchivistForms::plain_image(
    std::vector<uint8_t> bytes) const {
    const auto format = archivist_format(bytes);
    if (!format) return bytes;
    return read_archivist_image(bytes, *format);
}

}  // namespace pc::dos
