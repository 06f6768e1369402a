#include "common/shown_picture.h"

#include <algorithm>
#include <span>
#include <utility>

#include "common/screen_source.h"
#include "hw/ega.h"

namespace pc::host {

RowBand ShownPicture::update(Machine& m, const ConsoleFont& font, BlinkPhase phase) {
    // Building the picture costs far more than looking at what it is made of.
    screen_source(m, phase, source_);
    if (source_ == shown_source_) return {};
    RowBand changed;
    if (m.video().mode == 0x10) {
        changed = changed_graphics_rows();
        if (shown_.width != kGraphicsWidth || shown_.height != kGraphicsHeight) {
            shown_.width = kGraphicsWidth;
            shown_.height = kGraphicsHeight;
            shown_.pixels.resize(kGraphicsWidth * kGraphicsHeight);
            changed = RowBand{0, kGraphicsHeight};
        }
        graphics_rows(m, shown_, changed.top, changed.bottom);
    } else {
        Image image = text_image(m, font, phase);
        changed = RowBand{0, image.height};
        if (image.width == shown_.width && image.height == shown_.height) {
            changed =
                changed_rows(std::as_bytes(std::span(shown_.pixels)),
                             std::as_bytes(std::span(image.pixels)), image.width * sizeof(Rgb));
        }
        shown_ = std::move(image);
    }
    std::swap(source_, shown_source_);
    return changed;
}

RowBand ShownPicture::changed_graphics_rows() const {
    constexpr size_t kPlanesBytes = Ega::kPlaneCount * Ega::kPlaneBytes;
    const RowBand all{0, kGraphicsHeight};
    if (source_.size() != shown_source_.size() || source_.size() < kPlanesBytes) return all;
    const size_t head = source_.size() - kPlanesBytes;  // palette and mode
    if (!std::equal(source_.begin(), source_.begin() + static_cast<ptrdiff_t>(head),
                    shown_source_.begin()))
        return all;
    const auto before = std::as_bytes(std::span(shown_source_));
    const auto after = std::as_bytes(std::span(source_));
    RowBand changed;
    for (size_t p = 0; p < Ega::kPlaneCount; ++p) {
        const size_t at = head + p * Ega::kPlaneBytes;
        changed =
            changed.joined(changed_rows(before.subspan(at, Ega::kPlaneBytes),
                                        after.subspan(at, Ega::kPlaneBytes), Ega::kBytesPerLine));
    }
    return changed;
}

}  // namespace pc::host
