// Where the picture goes in the window: the largest 4:3 rectangle that fits, centred, with
// black bars on the remaining sides.
#pragma once

namespace pc::host {

struct ViewRect {
    int x, y, w, h;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

constexpr ViewRect letterbox_4_3(int window_w, int window_h) {
    if (window_w <= 0 || window_h <= 0) return ViewRect{0, 0, 0, 0};
    int w = window_w;
    int h = w * 3 / 4;
    if (h > window_h) {
        h = window_h;
        w = h * 4 / 3;
    }
    return ViewRect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

}  // namespace pc::host
