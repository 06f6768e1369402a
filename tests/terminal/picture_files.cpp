#include "terminal/picture_files.h"

#include <array>
#include <charconv>

namespace pc::test {

namespace {

// `count` is the number of bits still waiting in `bits`; bits already written stay above them and
// drop off in the cast to a byte. "TW" is 19 and 22, so `bits` is 1238 with 12 waiting, and 1238
// >> 4 gives 77, 'M'. Fewer than eight bits left at the end are discarded.
std::vector<uint8_t> base64(std::string_view text) {
    std::array<int, 256> value{};
    value.fill(-1);
    constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < kAlphabet.size(); ++i) {
        value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    std::vector<uint8_t> out;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        const int v = value[static_cast<unsigned char>(c)];
        if (v < 0) break;  // padding ends the chunk
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

// The value of `key` in a kitty control part ("a=T,f=32,s=640"), or -1.
int control_value(std::string_view control, std::string_view key) {
    size_t at = 0;
    while (at < control.size()) {
        size_t end = control.find(',', at);
        if (end == std::string_view::npos) end = control.size();
        const std::string_view part = control.substr(at, end - at);
        if (part.size() > key.size() && part.starts_with(key) && part[key.size()] == '=') {
            const std::string_view v = part.substr(key.size() + 1);
            // A single character that is no digit is returned as its code, so "a=T" compares equal
            // to 'T' while "m=1" gives the number 1.
            if (v.size() == 1 && (v[0] < '0' || v[0] > '9')) return v[0];
            int n = -1;
            std::from_chars(v.data(), v.data() + v.size(), n);
            return n;
        }
        at = end + 1;
    }
    return -1;
}

}  // namespace

std::optional<Capture> kitty_image(std::string_view output, size_t from, size_t& end) {
    Capture p;
    int format = 0;
    std::vector<uint8_t> pixels;
    bool started = false;
    size_t at = from;
    for (;;) {
        const size_t begin = output.find("\x1b_G", at);
        if (begin == std::string_view::npos) return std::nullopt;
        const size_t stop = output.find("\x1b\\", begin);
        if (stop == std::string_view::npos) return std::nullopt;
        at = stop + 2;
        const std::string_view body = output.substr(begin + 3, stop - begin - 3);
        const size_t semi = body.find(';');
        const std::string_view control = body.substr(0, semi);
        if (!started) {
            // Transmissions before the first a=T are skipped whole; later chunks need no a=
            // because `started` is set.
            if (control_value(control, "a") != 'T') continue;
            started = true;
            format = control_value(control, "f");
            p.width = control_value(control, "s");
            p.height = control_value(control, "v");
        }
        // Each chunk is base64 of its own (with its own padding).
        if (semi != std::string_view::npos) {
            const auto bytes = base64(body.substr(semi + 1));
            pixels.insert(pixels.end(), bytes.begin(), bytes.end());
        }
        // A missing m gives -1, so an image sent in one chunk ends here too.
        if (control_value(control, "m") != 1) break;
    }
    end = at;
    if (format == 100) {
        std::string error;
        return read_png_bytes(pixels, error);
    }
    const size_t bytes = format == 32 ? 4 : 3;
    const auto count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    // An absent size is -1 and makes `count` meaningless, so the signs are tested before anything
    // is resized.
    if (p.width <= 0 || p.height <= 0 || pixels.size() != count * bytes) return std::nullopt;
    p.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        p.pixels[i] = Pixel{pixels[i * bytes], pixels[i * bytes + 1], pixels[i * bytes + 2]};
    }
    return p;
}

std::vector<std::string> sixel_images(std::string_view output) {
    std::vector<std::string> images;
    size_t at = 0;
    for (;;) {
        const size_t begin = output.find("\x1bP", at);
        if (begin == std::string_view::npos) break;
        const size_t stop = output.find("\x1b\\", begin);
        if (stop == std::string_view::npos) break;
        const std::string_view image = output.substr(begin, stop + 2 - begin);
        // Without a 'q' it is some other device control string.
        if (image.find('q') != std::string_view::npos) images.emplace_back(image);
        at = stop + 2;
    }
    return images;
}

}  // namespace pc::test
