/*
 * Loads a FAT image and answers directory and file requests from the copy in memory. Opening goes
 * through read_image and parse_boot_sector and keeps the bytes with the geometry found in them;
 * check runs the same two steps on the first bytes alone. list and find walk down a path through
 * entries_of, and read and read_file take the FatEntry they give, which must come from the same
 * image. Subdirectories and files both get their clusters from chain.
 */
#include "dos/fat_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "dos/descriptor.h"
#include "dos/file_kind.h"
#include "dos/host_errors.h"

namespace pc::dos {
namespace {

constexpr const char* kNotAnImage = "not a FAT12/FAT16 disk image: ";

// The limit is spelled out in the text, so a change of kMaxImageBytes must be made here too.
std::string too_large(uint64_t size) {
    return "a file of " + size_in_words(size) + ", larger than 32 MiB: not a floppy disk image";
}

// The first `want` bytes of the image at `path` (all of it if shorter) and its whole size, or
// why there are none, starting with the path.
std::variant<std::pair<std::vector<uint8_t>, uint64_t>, std::string> read_image(
    const std::filesystem::path& path, uint64_t want) {
    const std::string label = path.string() + ": ";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return label + "is a directory, not a disk image";
    const uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return label + "cannot read: " + ec.message();
    if (size > FatImage::kMaxImageBytes) return label + too_large(size);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return label + "cannot open: " + host_error_text(errno);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min(size, want)));
    size_t done = 0;
    // read may hand over fewer bytes than asked, so this goes on until the buffer is full. Zero
    // bytes before that means the file ended short of the size taken above.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return label + "cannot read: " + host_error_text(errno);
        if (n == 0) return label + "cannot read the whole file";
        done += static_cast<size_t>(n);
    }
    // The whole size goes along because check reads only the head, yet parse_boot_sector is to
    // judge it against the full image.
    return std::pair{std::move(bytes), size};
}

}  // namespace

FatImage::FatImage(std::vector<uint8_t> bytes, const FatGeometry& geometry)
    : bytes_(std::move(bytes)), geometry_(geometry) {}

std::variant<FatImage, std::string> FatImage::open(const std::filesystem::path& path) {
    auto read = read_image(path, kMaxImageBytes);
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    auto opened = open_bytes(std::move(std::get<0>(read).first));
    if (auto* error = std::get_if<std::string>(&opened)) return path.string() + ": " + *error;
    return opened;
}

std::optional<std::string> FatImage::check(const std::filesystem::path& path) {
    auto read = read_image(path, kHeadBytes);
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    const auto& [head, size] = std::get<0>(read);
    auto parsed = parse_boot_sector(head, size);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        return path.string() + ": " + kNotAnImage + *reason;
    }
    return std::nullopt;
}

std::variant<FatImage, std::string> FatImage::open_bytes(std::vector<uint8_t> bytes) {
    if (bytes.size() > kMaxImageBytes) return too_large(bytes.size());
    auto parsed = parse_boot_sector(bytes);
    if (auto* reason = std::get_if<std::string>(&parsed)) return kNotAnImage + *reason;
    return FatImage(std::move(bytes), std::get<FatGeometry>(parsed));
}

// FAT12 packs two entries into three bytes, so entry n starts at byte n + n / 2 and the pair read
// there holds four bits of a neighbour. From the bytes 34h 12h, pair is 1234h: an even cluster
// takes the low 12 bits, 234h, an odd one the high 12, 123h.
uint32_t FatImage::fat_entry(uint32_t cluster) const {
    const bool fat12 = geometry_.width == FatWidth::kFat12;
    const uint64_t at = fat12 ? cluster + cluster / 2 : uint64_t{cluster} * 2;
    // parse_boot_sector made sure the FAT covers every cluster and lies in the image; a value
    // of 0 (free) would end any chain as damaged should that ever not hold.
    if (at + 2 > geometry_.fat_bytes || geometry_.fat_offset + at + 2 > bytes_.size()) return 0;
    const size_t i = static_cast<size_t>(geometry_.fat_offset + at);
    const uint32_t pair = bytes_[i] | static_cast<uint32_t>(bytes_[i + 1]) << 8;
    if (!fat12) return pair;
    return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
}

// The eight highest values all end a chain: FF8h to FFFh, or FFF8h to FFFFh. chain asks this
// before such a value can reach its range check.
bool FatImage::ends_chain(uint32_t value) const {
    return value >= (geometry_.width == FatWidth::kFat12 ? 0xFF8u : 0xFFF8u);
}

std::span<const uint8_t> FatImage::cluster_data(uint32_t cluster) const {
    // Clusters are numbered from 2, so cluster 2 lies at data_offset; a smaller number would wrap
    // round. A cluster only partly inside the image counts as outside.
    const uint64_t start = geometry_.data_offset + uint64_t{cluster - 2} * geometry_.cluster_bytes;
    if (start + geometry_.cluster_bytes > bytes_.size()) return {};
    return std::span(bytes_).subspan(static_cast<size_t>(start), geometry_.cluster_bytes);
}

// The clusters from `first` to the end-of-chain mark. Free, reserved and bad values and
// numbers past the last cluster all lie outside 2..max_cluster; a chain longer than the volume
// has clusters must visit one twice.
std::optional<std::vector<uint32_t>> FatImage::chain(uint32_t first) const {
    std::vector<uint32_t> clusters;
    uint32_t cluster = first;
    while (true) {
        if (cluster < 2 || cluster > geometry_.max_cluster()) return std::nullopt;
        // With three clusters, 2 to 4, the looping chain 2, 3, 2 fills the list and the fourth
        // step is refused.
        if (clusters.size() == geometry_.cluster_count) return std::nullopt;
        clusters.push_back(cluster);
        const uint32_t next = fat_entry(cluster);
        if (ends_chain(next)) return clusters;
        cluster = next;
    }
}

// The clusters that hold the file's bytes, all inside the image.
std::optional<std::vector<uint32_t>> FatImage::file_clusters(const FatEntry& file) const {
    if (file.is_directory()) return std::nullopt;
    // An empty file owns no clusters, so its first_cluster is not looked at; chain would refuse
    // the 0 that DOS stores there.
    if (file.size == 0) return std::vector<uint32_t>{};
    auto clusters = chain(file.first_cluster);
    if (!clusters) return std::nullopt;
    // Rounds up: 1025 bytes in clusters of 1024 need (1025 + 1023) / 1024 = 2. The sum is made in
    // 64 bits, since a size near 4 GiB would wrap in 32.
    const uint64_t needed =
        (uint64_t{file.size} + geometry_.cluster_bytes - 1) / geometry_.cluster_bytes;
    if (clusters->size() < needed) return std::nullopt;
    // Surplus clusters are dropped before the image check, so a file does not fail for clusters
    // that none of its bytes lie in.
    clusters->resize(static_cast<size_t>(needed));
    for (uint32_t c : *clusters) {
        if (cluster_data(c).empty()) return std::nullopt;
    }
    return clusters;
}

long FatImage::read(const FatEntry& file, uint32_t offset, std::span<uint8_t> out) const {
    const auto clusters = file_clusters(file);
    if (!clusters) return -1;
    // Has to come before the unsigned subtraction below, which would wrap for an offset past the
    // end.
    if (offset >= file.size) return 0;
    const size_t count = static_cast<size_t>(std::min<uint64_t>(out.size(), file.size - offset));
    const uint32_t cb = geometry_.cluster_bytes;
    size_t done = 0;
    while (done < count) {
        // Each pass stays within one cluster: with 1024-byte clusters, position 1500 is byte 476
        // of the second cluster in the list, and at most 548 bytes are copied.
        const uint64_t pos = uint64_t{offset} + done;
        const std::span<const uint8_t> data =
            cluster_data((*clusters)[static_cast<size_t>(pos / cb)]);
        const size_t within = static_cast<size_t>(pos % cb);
        const size_t chunk = std::min<size_t>(cb - within, count - done);
        std::memcpy(out.data() + done, data.data() + within, chunk);
        done += chunk;
    }
    return static_cast<long>(count);
}

std::optional<std::vector<uint8_t>> FatImage::read_file(const FatEntry& file) const {
    // Checked before the buffer is made, so a damaged size cannot ask for gigabytes.
    if (!file_clusters(file)) return std::nullopt;
    std::vector<uint8_t> content(file.size);
    if (read(file, 0, content) != static_cast<long>(content.size())) return std::nullopt;
    return content;
}

std::optional<std::vector<FatEntry>> FatImage::entries_of(const FatEntry* dir) const {
    std::vector<FatEntry> entries;
    // The root is one fixed area, not a chain. subspan does not check its bounds, so the geometry
    // has to place that area inside the image.
    if (dir == nullptr) {
        append_directory_entries(
            std::span(bytes_).subspan(static_cast<size_t>(geometry_.root_offset),
                                      static_cast<size_t>(geometry_.root_bytes)),
            entries);
        return entries;
    }
    if (!dir->is_directory()) return std::nullopt;
    const auto clusters = chain(dir->first_cluster);
    if (!clusters) return std::nullopt;
    for (uint32_t c : *clusters) {
        const std::span<const uint8_t> data = cluster_data(c);
        if (data.empty()) return std::nullopt;
        // Clusters after the end entry are not read, though chain has already followed their
        // links.
        if (append_directory_entries(data, entries)) break;
    }
    return entries;
}

std::optional<std::vector<FatEntry>> FatImage::list(
    const std::vector<std::string>& dir_path) const {
    std::optional<FatEntry> dir;  // the root while empty
    for (const std::string& component : dir_path) {
        const auto entries = entries_of(dir ? &*dir : nullptr);
        if (!entries) return std::nullopt;
        const auto it = std::find_if(entries->begin(), entries->end(), [&](const FatEntry& e) {
            return e.is_directory() && names_entry(component, e);
        });
        if (it == entries->end()) return std::nullopt;
        // Copied, because `entries` is gone at the end of this pass while the next one still needs
        // the directory.
        dir = *it;
    }
    return entries_of(dir ? &*dir : nullptr);
}

std::optional<FatEntry> FatImage::find(const std::vector<std::string>& path) const {
    if (path.empty()) return std::nullopt;
    // Drops the last name, so a path of one name searches the root. The test above keeps end() - 1
    // valid.
    const auto entries = list({path.begin(), path.end() - 1});
    if (!entries) return std::nullopt;
    const auto it = std::find_if(entries->begin(), entries->end(),
                                 [&](const FatEntry& e) { return names_entry(path.back(), e); });
    if (it == entries->end()) return std::nullopt;
    return *it;
}

}  // namespace pc::dos
