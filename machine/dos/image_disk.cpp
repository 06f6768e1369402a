#include "dos/image_disk.h"

#include <algorithm>
#include <cstdio>

#include "dos/dos.h"

namespace pc::dos {

namespace {

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// A file of the image at a position of its own.
class ImageFile final : public DiskFile {
  public:
    ImageFile(std::shared_ptr<const FatImage> image, FatEntry entry)
        : image_(std::move(image)), entry_(std::move(entry)) {}

    std::optional<size_t> read(std::span<std::byte> buffer) override {
        // Past the end reads nothing, but still only from a file whose chain holds.
        const auto offset = static_cast<uint32_t>(std::min<int64_t>(position_, entry_.size));
        const long got = image_->read(
            entry_, offset, std::span(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size()));
        if (got < 0) return std::nullopt;
        position_ += got;
        return static_cast<size_t>(got);
    }
    size_t write(std::span<const std::byte>) override { return 0; }
    std::optional<int64_t> seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? entry_.size : 0;
        if (offset < 0 && base + offset < 0) return std::nullopt;
        position_ = base + offset;
        return position_;
    }
    bool truncate_here() override { return false; }

  private:
    std::shared_ptr<const FatImage> image_;
    FatEntry entry_;
    int64_t position_ = 0;
};

}  // namespace

std::optional<std::vector<DirEntry>> ImageDisk::list(const std::string& dir) const {
    const auto entries = image_->list(components(dir));
    if (!entries) return std::nullopt;
    std::vector<DirEntry> out;
    out.reserve(entries->size());
    for (const FatEntry& e : *entries) out.push_back({e.name, e.name, e.attrib, e.size});
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

int ImageDisk::open(const std::string& dir, const DirEntry& entry, Access access, bool truncate,
                    std::unique_ptr<DiskFile>& out) {
    if (access.write || truncate) return kAccessDenied;
    auto parts = components(dir);
    parts.push_back(entry.host_name);
    auto found = image_->find(parts);
    if (!found) return kFileNotFound;
    out = std::make_unique<ImageFile>(image_, std::move(*found));
    return kOk;
}

int ImageDisk::create(const std::string&, const std::string&, Access, std::unique_ptr<DiskFile>&) {
    return kAccessDenied;
}

int ImageDisk::make_directory(const std::string&, const std::string&) {
    return kAccessDenied;
}

}  // namespace pc::dos
