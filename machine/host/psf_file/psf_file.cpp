// A console font file, gzip-compressed or not, read through zlib.
#include "psf_file/psf_file.h"

#include <zlib.h>

#include <array>
#include <memory>

#include "lazy/lazy_library.h"

namespace pc::psf {

namespace {

// zlib, opened at the first font read: a run that draws no text picture does not load it.
constinit LazyLibrary kZlib{PC_ZLIB_SONAME};
constinit LazyFunction<decltype(::gzopen)> gzopen{kZlib, "gzopen"};
constinit LazyFunction<decltype(::gzread)> gzread{kZlib, "gzread"};
constinit LazyFunction<decltype(::gzclose)> gzclose{kZlib, "gzclose"};

struct GzClose {
    void operator()(gzFile file) const { gzclose(file); }
};

// Far beyond any console font's size (512 glyphs of 32 x 64 dots and their Unicode table fit
// in a quarter of it): a larger file, or an endless one such as a device, is not a font.
constexpr size_t kMostFontBytes = size_t{1} << 20;

}  // namespace

std::variant<PsfFont, std::string> load_psf(const std::filesystem::path& file) {
    if (std::string why; !kZlib.open(&why)) {
        return "cannot read the console font " + file.string() + ": " + why;
    }
    // gzread passes uncompressed files through unchanged.
    const std::unique_ptr<gzFile_s, GzClose> in(gzopen(file.c_str(), "rb"));
    if (!in) return "cannot read the console font " + file.string();
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 8192> chunk{};
    for (;;) {
        const int n = gzread(in.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
        if (n < 0) return "cannot read the console font " + file.string() + ": bad compressed data";
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > kMostFontBytes) {
            return "console font " + file.string() + " is larger than " +
                   std::to_string(kMostFontBytes) + " bytes (uncompressed); no console font is";
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    auto font = parse_psf(bytes);
    if (auto* error = std::get_if<std::string>(&font)) {
        return "console font " + file.string() + ": " + *error;
    }
    return font;
}

}  // namespace pc::psf
