/*
 * Reads an archive into memory whole, or answers with one line saying why not. A reader is opened,
 * stands at its first entry, and the unpacking loop takes that entry before it asks for the next
 * one; telling the format stops at the first entry. The library is opened ahead of the first call
 * into it. Bounds are held twice, on the size an entry declares and on the bytes that really come
 * out, and one refused entry refuses the archive.
 */
#include "hostdisk/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <memory>
#include <string_view>

#include "dos/file_kind.h"
#include "lazy/lazy_library.h"

namespace pc::dos {
namespace {

namespace fs = std::filesystem;

// libarchive, opened at the first archive: a run with none does not load it, nor the
// compression and XML libraries it loads in turn.
constinit LazyLibrary kLibarchive{PC_LIBARCHIVE_SONAME};
// These objects carry the names of libarchive's functions and hide them inside this namespace, so
// the code below calls through them although it reads like plain libarchive code. The decltype
// takes the signature from the library's header; the string has to be the symbol's exact name,
// which the compiler cannot check.
constinit LazyFunction<decltype(::archive_entry_filetype)> archive_entry_filetype{
    kLibarchive, "archive_entry_filetype"};
constinit LazyFunction<decltype(::archive_entry_hardlink)> archive_entry_hardlink{
    kLibarchive, "archive_entry_hardlink"};
constinit LazyFunction<decltype(::archive_entry_is_encrypted)> archive_entry_is_encrypted{
    kLibarchive, "archive_entry_is_encrypted"};
constinit LazyFunction<decltype(::archive_entry_pathname)> archive_entry_pathname{
    kLibarchive, "archive_entry_pathname"};
constinit LazyFunction<decltype(::archive_entry_size)> archive_entry_size{kLibarchive,
                                                                          "archive_entry_size"};
constinit LazyFunction<decltype(::archive_entry_size_is_set)> archive_entry_size_is_set{
    kLibarchive, "archive_entry_size_is_set"};
constinit LazyFunction<decltype(::archive_entry_symlink)> archive_entry_symlink{
    kLibarchive, "archive_entry_symlink"};
constinit LazyFunction<decltype(::archive_error_string)> archive_error_string{
    kLibarchive, "archive_error_string"};
constinit LazyFunction<decltype(::archive_filter_code)> archive_filter_code{kLibarchive,
                                                                            "archive_filter_code"};
constinit LazyFunction<decltype(::archive_filter_name)> archive_filter_name{kLibarchive,
                                                                            "archive_filter_name"};
constinit LazyFunction<decltype(::archive_format_name)> archive_format_name{kLibarchive,
                                                                            "archive_format_name"};
constinit LazyFunction<decltype(::archive_read_data)> archive_read_data{kLibarchive,
                                                                        "archive_read_data"};
constinit LazyFunction<decltype(::archive_read_free)> archive_read_free{kLibarchive,
                                                                        "archive_read_free"};
constinit LazyFunction<decltype(::archive_read_new)> archive_read_new{kLibarchive,
                                                                      "archive_read_new"};
constinit LazyFunction<decltype(::archive_read_next_header)> archive_read_next_header{
    kLibarchive, "archive_read_next_header"};
constinit LazyFunction<decltype(::archive_read_open_filename)> archive_read_open_filename{
    kLibarchive, "archive_read_open_filename"};
constinit LazyFunction<decltype(::archive_read_support_filter_bzip2)>
    archive_read_support_filter_bzip2{kLibarchive, "archive_read_support_filter_bzip2"};
constinit LazyFunction<decltype(::archive_read_support_filter_compress)>
    archive_read_support_filter_compress{kLibarchive, "archive_read_support_filter_compress"};
constinit LazyFunction<decltype(::archive_read_support_filter_gzip)>
    archive_read_support_filter_gzip{kLibarchive, "archive_read_support_filter_gzip"};
constinit LazyFunction<decltype(::archive_read_support_filter_lzma)>
    archive_read_support_filter_lzma{kLibarchive, "archive_read_support_filter_lzma"};
constinit LazyFunction<decltype(::archive_read_support_filter_xz)> archive_read_support_filter_xz{
    kLibarchive, "archive_read_support_filter_xz"};
constinit LazyFunction<decltype(::archive_read_support_filter_zstd)>
    archive_read_support_filter_zstd{kLibarchive, "archive_read_support_filter_zstd"};
constinit LazyFunction<decltype(::archive_read_support_format_7zip)>
    archive_read_support_format_7zip{kLibarchive, "archive_read_support_format_7zip"};
constinit LazyFunction<decltype(::archive_read_support_format_cab)> archive_read_support_format_cab{
    kLibarchive, "archive_read_support_format_cab"};
constinit LazyFunction<decltype(::archive_read_support_format_cpio)>
    archive_read_support_format_cpio{kLibarchive, "archive_read_support_format_cpio"};
constinit LazyFunction<decltype(::archive_read_support_format_lha)> archive_read_support_format_lha{
    kLibarchive, "archive_read_support_format_lha"};
constinit LazyFunction<decltype(::archive_read_support_format_rar)> archive_read_support_format_rar{
    kLibarchive, "archive_read_support_format_rar"};
constinit LazyFunction<decltype(::archive_read_support_format_rar5)>
    archive_read_support_format_rar5{kLibarchive, "archive_read_support_format_rar5"};
constinit LazyFunction<decltype(::archive_read_support_format_raw)> archive_read_support_format_raw{
    kLibarchive, "archive_read_support_format_raw"};
constinit LazyFunction<decltype(::archive_read_support_format_tar)> archive_read_support_format_tar{
    kLibarchive, "archive_read_support_format_tar"};
constinit LazyFunction<decltype(::archive_read_support_format_zip)> archive_read_support_format_zip{
    kLibarchive, "archive_read_support_format_zip"};
// Named apart from its symbol because archive_format is this namespace's own public function,
// further down.
constinit LazyFunction<decltype(::archive_format)> archive_format_code{kLibarchive,
                                                                       "archive_format"};

// unique_ptr does not call its deleter for a null pointer, so a Reader left empty because the
// library could not be opened makes no call into that library.
struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ArchiveFree>;

// A reader over `path` for the formats and compressions read here. Only compressions built into
// libarchive: for others it would start an outside program on the file.
void support_built_in_filters(archive* r) {
    // libarchive picks a filter by looking at the data, not at the file's name, so the order of
    // these calls does not matter, and GAME.IMG.GZ is recognised under another extension too.
    archive_read_support_filter_gzip(r);
    archive_read_support_filter_bzip2(r);
    archive_read_support_filter_xz(r);
    archive_read_support_filter_lzma(r);
    archive_read_support_filter_zstd(r);
    archive_read_support_filter_compress(r);
}

// Gives an empty Reader when the library, the reader or the file cannot be opened. The reason is
// lost on that way, so a caller that has to explain itself opens the library first, as
// unpack_archive does.
Reader open_reader(const fs::path& path, bool one_compressed_file) {
    if (!kLibarchive.open()) return {};
    Reader a(archive_read_new());
    if (!a) return a;
    archive* r = a.get();
    support_built_in_filters(r);
    // With the raw format alone, no archive format can claim what comes out of the compression.
    // open_at_first needs this for its second attempt.
    if (one_compressed_file) {
        archive_read_support_format_raw(r);
        if (archive_read_open_filename(r, path.c_str(), 64 * 1024) != ARCHIVE_OK) a.reset();
        return a;
    }
    // The formats bid for the data, and raw bids lowest: it gets a file only when none of the
    // others recognises it. That is why it can be registered beside them.
    archive_read_support_format_zip(r);
    archive_read_support_format_7zip(r);
    archive_read_support_format_rar(r);
    archive_read_support_format_rar5(r);
    archive_read_support_format_tar(r);
    archive_read_support_format_cab(r);
    archive_read_support_format_lha(r);
    archive_read_support_format_cpio(r);
    // A lone compressed file: what comes out is taken as one entry.
    archive_read_support_format_raw(r);
    // The reset frees the reader at once, so callers test only for an empty Reader and never see
    // one that failed to open.
    if (archive_read_open_filename(r, path.c_str(), 64 * 1024) != ARCHIVE_OK) a.reset();
    return a;
}

// A reader at the first entry of the archive at `path`, with the status of reading its header.
struct AtFirst {
    Reader reader;
    // Belongs to the reader, which reuses it for the next header: it must not be freed here, nor
    // kept past the reader.
    archive_entry* entry = nullptr;
    // Starts as a failure, so that an AtFirst whose reader did not open cannot pass for one that
    // stands at an entry.
    int status = ARCHIVE_FATAL;
};

// The header is read here because libarchive settles the format only then; is_plain_file and both
// public functions depend on that.
AtFirst open_at_first(const fs::path& path) {
    AtFirst at{open_reader(path, false)};
    if (!at.reader) return at;
    at.status = archive_read_next_header(at.reader.get(), &at.entry);
    // Compressed zeros (an empty floppy's image) read as a tar archive that ends at once: they
    // are read again as one compressed file.
    if (at.status == ARCHIVE_EOF &&
        archive_filter_code(at.reader.get(), 0) != ARCHIVE_FILTER_NONE) {
        // The assignment frees the first reader and sets entry and status back to their defaults
        // before the file is read anew. A file of zeros without compression does not come here and
        // keeps ARCHIVE_EOF: archive_format then gives nothing, and unpack_archive an empty list.
        at = AtFirst{open_reader(path, true)};
        if (at.reader) at.status = archive_read_next_header(at.reader.get(), &at.entry);
    }
    return at;
}

// libarchive has no text when no error was recorded, and a std::string must not be built from a
// null pointer.
std::string error_of(archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "it cannot be read";
}

// The raw format with no compression is any file at all: no archive.
bool is_plain_file(archive* a) {
    // Filter 0 is the one nearest to the format. A gzipped image is raw too, but has gzip there,
    // and so counts as a compressed file.
    return archive_format_code(a) == ARCHIVE_FORMAT_RAW &&
           archive_filter_code(a, 0) == ARCHIVE_FILTER_NONE;
}

// `name` as a path inside the archive: '/'-separated, "." parts and empty parts left out, and
// no trailing slash; nothing for a path that leads outside (absolute, a drive, or "..").
std::optional<std::string> inside_path(std::string_view name) {
    // Both slashes separate, as archives made under DOS may use either: "A\B/./C/" becomes
    // "A/B/C". A name of nothing but "." and slashes, such as "./", gives an empty path and not a
    // refusal; the caller decides what that means for a folder and for a file.
    std::string out;
    if (name.starts_with('/') || name.starts_with('\\')) return std::nullopt;
    // Any character before the colon counts as a drive, so "C:GAME" is refused although it has no
    // slash.
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;
    while (!name.empty()) {
        const size_t end = name.find_first_of("/\\");
        const std::string_view part = name.substr(0, end);
        // The last part has no separator after it. Without this test npos + 1 would wrap to 0,
        // name would stay as it is, and the loop would not end.
        name = end == std::string_view::npos ? std::string_view{} : name.substr(end + 1);
        if (part.empty() || part == ".") continue;
        // Refused even where the path as a whole would stay inside, as in "A/../B": parts are not
        // resolved against each other.
        if (part == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

// The shift rounds down: 64 << 20 bytes read "64 MiB", and a limit of one and a half MiB would
// read "1 MiB".
std::string mib(uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

std::optional<std::string> archive_format(const fs::path& path) {
    const AtFirst at = open_at_first(path);
    const Reader& a = at.reader;
    // ARCHIVE_WARN means that the header was read with some blemish; the entry can be used, so it
    // counts as success here and in unpack_archive.
    if (!a || (at.status != ARCHIVE_OK && at.status != ARCHIVE_WARN)) return std::nullopt;
    if (is_plain_file(a.get())) return std::nullopt;
    // Raw that is not a plain file has a compression, whose name says more to a person than "raw"
    // would. The text is copied into the result before the reader that owns it is freed.
    if (archive_format_code(a.get()) == ARCHIVE_FORMAT_RAW) return archive_filter_name(a.get(), 0);
    const char* name = archive_format_name(a.get());
    return name ? name : "an archive";
}

// The result is either the full list or a message: at the first entry that cannot be taken, the
// entries gathered so far are dropped. The checks on an entry run from its name to its kind to its
// size, and only then is its data read.
std::variant<std::vector<ArchiveEntry>, std::string> unpack_archive(const fs::path& path,
                                                                    const ArchiveLimits& limits) {
    const std::string label = path.filename().string() + ": ";
    // Opened here for the sake of the reason in `why`, which open_reader has no way to pass on.
    if (std::string why; !kLibarchive.open(&why))
        return label + "archives cannot be read here: " + why;
    AtFirst at = open_at_first(path);
    const Reader& a = at.reader;
    if (!a) return label + "cannot be read as an archive";
    std::vector<ArchiveEntry> entries;
    uint64_t total = 0;
    std::array<uint8_t, 64 * 1024> block{};
    // The first header was read by open_at_first. Reading another in the first round would skip
    // the archive's first entry.
    for (bool first = true;; first = false) {
        archive_entry* entry = at.entry;
        const int status = first ? at.status : archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            return label + "the archive cannot be read: " + error_of(a.get());
        }
        if (is_plain_file(a.get())) return label + "not an archive";
        const bool raw = archive_format_code(a.get()) == ARCHIVE_FORMAT_RAW;
        const char* given = archive_entry_pathname(entry);
        // A lone compressed file's one entry is named after the file.
        const std::string shown = raw     ? path.stem().string()
                                  : given ? given
                                          : "(an entry without a name)";
        // Tested before an entry is added: with a limit of 65,536 the list may fill up to that
        // number, and one more header refuses the archive. Folders in the list count as well.
        if (entries.size() >= limits.entries) {
            return label + "more than " + std::to_string(limits.entries) +
                   " entries: more than a floppy set holds";
        }
        // A lone compressed file's name comes from the host's own file name, not from the archive,
        // so it is not checked as a path.
        std::optional<std::string> inside = raw ? std::optional(shown) : inside_path(shown);
        if (!inside) return label + shown + " lies outside the archive";
        if (archive_entry_is_encrypted(entry)) {
            return label + shown + " is encrypted; unpack it with its password first";
        }
        // A hard link often has the type of a regular file and no data of its own, so the type
        // alone would not show it; both link fields are asked as well.
        const auto type = archive_entry_filetype(entry);
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || type == AE_IFLNK) {
            return label + shown + " is a link; only files and folders are read from an archive";
        }
        // An entry for the archive's own top, such as "./", comes out as an empty path and is
        // passed over.
        if (type == AE_IFDIR) {
            if (!inside->empty()) entries.push_back({std::move(*inside), true, {}});
            continue;
        }
        if (type != AE_IFREG && !raw) {
            return label + shown + " is neither a file nor a folder";
        }
        // A file needs a name to be stored under, so the empty path that is harmless for a folder
        // is refused here.
        if (inside->empty()) return label + "an entry without a name";
        if (archive_entry_size_is_set(entry)) {
            const auto declared =
                static_cast<uint64_t>(std::max<la_int64_t>(0, archive_entry_size(entry)));
            // Written as a subtraction because total + declared could overflow. total never
            // exceeds the limit, so the difference cannot wrap. With a limit of 64 MiB and 60 MiB
            // unpacked, 4 MiB remain, and an entry that declares 5 MiB is refused before a byte of
            // it is read.
            if (declared > limits.total_bytes - total) {
                return label + shown + " would unpack to " + size_in_words(declared) +
                       ", past the " + mib(limits.total_bytes) + " a floppy set stays within";
            }
        }
        ArchiveEntry file{std::move(*inside), false, {}};
        if (archive_entry_size_is_set(entry)) {
            file.bytes.reserve(static_cast<size_t>(archive_entry_size(entry)));
        }
        // The declared size may be missing or wrong, so the bytes are counted again as they come.
        // A result of 0 is the end of this entry; negative results are libarchive's status codes.
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), block.data(), block.size());
            if (n == 0) break;
            if (n < 0) return label + shown + " cannot be unpacked: " + error_of(a.get());
            const auto got = static_cast<uint64_t>(n);
            // Tested before the block is added, so the bytes held never pass the limit, not even
            // by one block. total runs over the whole archive and is not set back for the next
            // entry.
            if (got > limits.total_bytes - total) {
                return label + shown + " unpacks to more than the " + mib(limits.total_bytes) +
                       " a floppy set stays within";
            }
            total += got;
            file.bytes.insert(file.bytes.end(), block.begin(), block.begin() + n);
        }
        entries.push_back(std::move(file));
    }
    return entries;
}

}  // namespace pc::dos
