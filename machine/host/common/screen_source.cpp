/*
 * Flattens what the screen is drawn from into one byte vector, replacing its old contents, so that
 * two screens can be compared byte by byte.
 */
#include "common/screen_source.h"

#include <utility>

#include "hw/ega.h"
#include "hw/video_modes.h"

namespace pc::host {

void screen_source(Machine& m, BlinkPhase phase, std::vector<uint8_t>& out) {
    const VideoState& v = m.video();
    out.assign(v.palette.begin(), v.palette.end());
    out.push_back(v.mode);
    if (v.mode == kGraphicsMode) {
        for (size_t p = 0; p < 4; ++p) {
            const auto plane = std::as_const(m.ega()).plane(p);
            out.insert(out.end(), plane.begin(), plane.end());
        }
    } else {
        // Text blinks and has a cursor; graphics has neither.
        out.insert(out.end(), {v.cursor_x, v.cursor_y, v.cursor_start, v.cursor_end, v.blink,
                               phase.characters_on, phase.cursor_on});
        // The offsets in TextSource follow the order of the insertions above; the mode sits right
        // after the palette, so a palette of another length would shift them all.
        static_assert(std::tuple_size_v<decltype(v.palette)> == TextSource::kMode);
        const auto cells = std::as_const(m).text_cells();
        out.insert(out.end(), cells.begin(), cells.end());
    }
}

}  // namespace pc::host
