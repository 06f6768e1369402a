/*
 * Serves directories and files out of a FAT image held in memory. Each lookup lists the directory
 * from the image again, and a missing directory is reported before anything about the name is
 * looked at. A successful open hands out an ImageFile with its own copy of the entry and its own
 * position, so two opens of one file do not disturb each other.
 */
#include "dos/image_disk.h"

#include <algorithm>
#include <cstdio>

#include "dos/dos.h"

namespace pc::dos {

namespace {

// A file of the image at a position of its own.
class ImageFile final : public DiskFile {
  public:
    ImageFile(std::shared_ptr<const FatImage> image, FatEntry entry)
        : image_(std::move(image)), entry_(std::move(entry)) {}

    // A read of a file whose cluster chain is damaged fails as a disk that cannot be read.
    DosResult<size_t> read(std::span<std::byte> buffer) override {
        // Past the end reads nothing, but still only from a file whose chain holds.
        const auto offset = static_cast<uint32_t>(std::min<int64_t>(position_, entry_.size));
        // The clamp also makes the 64-bit position fit: at position 5000000000 in a 1000-byte file
        // the image is asked for offset 1000.
        const long got = image_->read(
            entry_, offset, std::span(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size()));
        if (got < 0) return DosFailure{kAccessDenied};
        // A failed read has returned by now and leaves the position where it was.
        position_ += got;
        return static_cast<size_t>(got);
    }
    // Never called: nothing opens an image's file for writing.
    DosResult<size_t> write(std::span<const std::byte>) override {
        return DosFailure{kAccessDenied};
    }
    DosResult<int64_t> seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? entry_.size : 0;
        // In a 100-byte file, -100 from the end gives position 0, while -101 is refused and the
        // position stays. Positions past the end are accepted.
        if (offset < 0 && base + offset < 0) return DosFailure{kInvalidFunction};
        position_ = base + offset;
        return position_;
    }
    int truncate_here() override { return kAccessDenied; }
    int close() override { return kOk; }

  private:
    std::shared_ptr<const FatImage> image_;
    FatEntry entry_;
    int64_t position_ = 0;
};

std::optional<std::vector<FatEntry>> entries_of(const FatImage& image, DirPath dir) {
    return image.list(std::vector<std::string>(dir.begin(), dir.end()));
}

}  // namespace

int ImageDisk::resolve(DirPath dir) {
    return entries_of(*image_, dir) ? kOk : kPathNotFound;
}

DosResult<std::vector<DirEntry>> ImageDisk::list(DirPath dir) {
    const auto entries = entries_of(*image_, dir);
    if (!entries) return DosFailure{kPathNotFound};
    std::vector<DirEntry> out;
    out.reserve(entries->size());
    // An image has no separate host names, so the entry's name fills both fields.
    for (const FatEntry& e : *entries) out.push_back({e.name, e.name, e.attrib, e.size});
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

DosResult<std::unique_ptr<DiskFile>> ImageDisk::open(DirPath dir, const std::string& name,
                                                     Access access, Disposition disposition) {
    const auto entries = entries_of(*image_, dir);
    if (!entries) return DosFailure{kPathNotFound};
    const bool existing = disposition == Disposition::open_existing;
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [&](const FatEntry& e) { return names_entry(name, e); });
    if (found == entries->end()) {
        // A missing name is "not found" only to an open of an existing file; the other
        // dispositions would have to create it, which a read-only disk denies.
        return DosFailure{existing ? kFileNotFound : kAccessDenied};
    }
    if (found->is_directory() || access.write || !existing) return DosFailure{kAccessDenied};
    // The entry is copied, since `entries` goes away on return.
    return std::make_unique<ImageFile>(image_, *found);
}

int ImageDisk::make_directory(DirPath dir, const std::string&) {
    // A missing parent directory is reported as such; otherwise the answer is the same whether or
    // not the name exists.
    return resolve(dir) == kOk ? kAccessDenied : kPathNotFound;
}

std::variant<std::unique_ptr<Disk>, std::string> open_image_disk(
    const std::filesystem::path& path) {
    auto opened = FatImage::open(path);
    if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
    // The image is moved out of the variant, not copied, before it becomes shared and const.
    return std::make_unique<ImageDisk>(
        std::make_shared<const FatImage>(std::get<FatImage>(std::move(opened))));
}

}  // namespace pc::dos
