// A monochrome picture: true for an ink pixel. Rows top to bottom, pixels left to right.
#pragma once

#include <cstddef>
#include <vector>

namespace mkpicture {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<bool> ink;  // width x height

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), ink(static_cast<size_t>(w) * h, false) {}
    bool at(int x, int y) const { return ink[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, bool value) { ink[static_cast<size_t>(y) * width + x] = value; }
};

}  // namespace mkpicture
