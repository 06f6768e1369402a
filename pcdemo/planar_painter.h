// Drawing on the EGA's 640x350 16-colour screen the way a DOS program does it in write mode 0:
// the graphics controller's bit mask picks the pixels of a byte, the sequencer's map mask the
// planes, and a read of video memory first loads the latches so that the pixels outside the
// mask keep their colour.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace demo {

inline constexpr int kScreenWidth = 640, kScreenHeight = 350;

class PlanarPainter {
  public:
    // Puts the graphics controller in write mode 0 without set/reset or rotation.
    explicit PlanarPainter(pc::Machine& m);
    // Leaves the map mask and bit mask as a mode set leaves them, for whoever draws next.
    ~PlanarPainter();
    PlanarPainter(const PlanarPainter&) = delete;
    PlanarPainter& operator=(const PlanarPainter&) = delete;

    // Fills the rectangle (clipped to the screen) with colour 0-15.
    void fill(int x, int y, int width, int height, uint8_t colour);

  private:
    void set_bit_mask(uint8_t mask);
    void set_map_mask(uint8_t planes);

    pc::Machine& m_;
};

}  // namespace demo
