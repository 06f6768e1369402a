// What the front-ends call each mounted drive on their status line or window title: the name
// of the host folder (or image) behind it.
#pragma once

#include <array>
#include <string>

#include "core/machine.h"

namespace pc::host {

class DriveNames {
  public:
    // The name behind `drive` ('A'..'Z'), looked up again only when a different disk is in.
    const std::string& of(Machine& m, char drive);

  private:
    struct Known {
        int disk = -1;
        std::string name;
    };
    std::array<Known, 26> known_{};
};

}  // namespace pc::host
