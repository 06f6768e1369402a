// An SDL surface of four bytes a pixel as the pixels the picture scaler paints into.
#pragma once

#include <SDL2/SDL_surface.h>

#include "common/picture_scaler.h"

namespace pc::host {

// Null pixels (nothing is painted) unless the surface has four bytes a pixel.
inline PixelTarget surface_pixels(SDL_Surface& surface) {
    const SDL_PixelFormat& format = *surface.format;
    if (format.BytesPerPixel != 4) return {};
    return PixelTarget{static_cast<uint32_t*>(surface.pixels),
                       static_cast<size_t>(surface.pitch) / sizeof(uint32_t),
                       format.Rshift,
                       format.Gshift,
                       format.Bshift,
                       format.Amask};
}

}  // namespace pc::host
