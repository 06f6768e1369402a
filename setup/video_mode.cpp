#include "video_mode.h"

#include "program_data.h"

namespace setup {

namespace {

constexpr uint8_t kVideo = 0x10;

void set_mode(pc::Machine& m, uint8_t mode) {
    pc::Regs r;
    r.ax = mode;  // AH = 00h
    m.int86(kVideo, r);
}

}  // namespace

void enter_graphics(pc::Machine& m, const SetupState& s) {
    set_mode(m, kGraphicsMode);
    pc::Regs r;
    r.ax = 0x1002;  // set all palette registers and the border from ES:DX
    r.es = s.data_segment;
    r.dx = data::kPaletteTable;
    m.int86(kVideo, r);
}

void enter_text(pc::Machine& m) {
    set_mode(m, kTextMode);
}

}  // namespace setup
