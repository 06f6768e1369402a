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
        const long got = image_->read(
            entry_, offset, std::span(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size()));
        if (got < 0) {
            damaged_ = true;
            return DosFailure{kAccessDenied};
        }
        position_ += got;
        return static_cast<size_t>(got);
    }
    // Never called: nothing opens an image's file for writing.
    DosResult<size_t> write(std::span<const std::byte>) override {
        return DosFailure{kAccessDenied};
    }
    DosResult<int64_t> seek(int64_t offset, int whence) override {
        const int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? entry_.size : 0;
        if (offset < 0 && base + offset < 0) return DosFailure{kInvalidFunction};
        position_ = base + offset;
        return position_;
    }
    int truncate_here() override { return kAccessDenied; }
    int close() override { return kOk; }
    std::string why_failed() const override {
        return damaged_ ? "its clusters on the image are damaged or fewer than its size needs" : "";
    }

  private:
    std::shared_ptr<const FatImage> image_;
    FatEntry entry_;
    int64_t position_ = 0;
    bool damaged_ = false;
};

// Bounds what is kept of the directories of one image (an image of 32 MiB may hold a million
// entries): past it, what was kept goes and is read again where needed.
constexpr size_t kMaxKeptEntries = size_t{1} << 18;

}  // namespace

const ImageDisk::Directory* ImageDisk::directory(DirPath dir) {
    std::string key;
    for (const std::string& part : dir) (key += '\\') += part;
    if (const auto kept = directories_.find(key); kept != directories_.end()) {
        return &kept->second;
    }
    auto entries = image_->list(std::vector<std::string>(dir.begin(), dir.end()));
    if (!entries) return nullptr;
    std::stable_sort(entries->begin(), entries->end(),
                     [](const FatEntry& a, const FatEntry& b) { return a.name < b.name; });
    Directory read;
    read.listed.reserve(entries->size());
    for (const FatEntry& e : *entries) read.listed.push_back({e.name, e.name, e.attrib, e.size});
    read.entries = std::move(*entries);
    if (kept_entries_ + read.entries.size() > kMaxKeptEntries) {
        directories_.clear();
        kept_entries_ = 0;
    }
    kept_entries_ += read.entries.size();
    return &directories_.emplace(std::move(key), std::move(read)).first->second;
}

int ImageDisk::resolve(DirPath dir) {
    return directory(dir) != nullptr ? kOk : kPathNotFound;
}

DosResult<std::vector<DirEntry>> ImageDisk::list(DirPath dir) {
    const Directory* found = directory(dir);
    if (found == nullptr) return DosFailure{kPathNotFound};
    return found->listed;
}

DosResult<std::unique_ptr<DiskFile>> ImageDisk::open(DirPath dir, const std::string& name,
                                                     Access access, Disposition disposition) {
    const Directory* found = directory(dir);
    if (found == nullptr) return DosFailure{kPathNotFound};
    const bool existing = disposition == Disposition::open_existing;
    // The first of that name on the disk, as a search of the image finds it.
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const auto& entries = found->entries;
    const auto at = std::lower_bound(
        entries.begin(), entries.end(), upper,
        [](const FatEntry& e, const std::string& wanted) { return e.name < wanted; });
    if (at == entries.end() || !names_entry(name, *at)) {
        return DosFailure{existing ? kFileNotFound : kAccessDenied};
    }
    if (at->is_directory() || access.write || !existing) return DosFailure{kAccessDenied};
    return std::make_unique<ImageFile>(image_, *at);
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
