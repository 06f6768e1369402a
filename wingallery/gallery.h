// wingallery: shows everything the text-window library offers on one screen: a menu bar whose
// entries pull down menus of every style, column and paged menus, windows to move and resize,
// a pager with its scroll bar and an entry field.
#pragma once

namespace pc {
class Machine;
}

namespace wingallery {

// The program as the machine runs it; Esc on the menu bar, or Exit, ends it with code 0.
int program(pc::Machine& m);

}  // namespace wingallery
