/*
 * Runs the gallery from start to end: it paints the desktop between the bar and status rows,
 * leaves control to the menu bar until that returns, then restores blinking and the cursor.
 */
#include "wingallery/gallery.h"

#include "console/console.h"
#include "core/machine.h"
#include "wingallery/gallery_parts.h"

namespace wingallery {

void paint_desktop(const Desktop& d) {
    for (int16_t y = kBarRow + 1; y < kStatusRow; ++y) {
        for (int16_t x = 1; x <= 80; ++x) win1::_cpoke(d.pattern, x, y, 7, 0, d.back, 0);
    }
}

void show_status(const std::string& text) {
    std::string line = " " + text;
    // Padding to 80 columns wipes a longer earlier text; anything longer is cut.
    line.resize(80, ' ');
    win1::_spoke(line.c_str(), 1, kStatusRow, 0, 0, 7, 0);
}

int program(pc::Machine& m) {
    const console::MachineBinding binding(m);
    win1::_background_attrib(0);  // bit 7 a bright background: 16 background colours
    win1::CursorOff();
    Desktop desktop;
    paint_desktop(desktop);
    run_menu_bar(desktop);
    win1::_background_attrib(1);
    win1::_cursor(6, 7);
    console::clrscr();
    console::print("wingallery ended.\n");
    return 0;
}

}  // namespace wingallery
