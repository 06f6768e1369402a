// A front-end as the launcher drives it.
#pragma once

#include "core/frontend.h"
#include "core/machine.h"

namespace pc::host {

class HostFrontend : public Frontend {
  public:
    // The program has ended with `exit_code` (or was stopped): leave the host screen tidy.
    virtual void finish(Machine& m, int exit_code) = 0;
};

}  // namespace pc::host
