// The host's standard output as the sink of DOS standard output, as if a DOS program's output
// were redirected to a file: every byte written, through interrupted and non-blocking writes.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/stdout_sink.h"

namespace pc::host {

class HostStdout final : public StdoutSink {
  public:
    size_t write(std::string_view text) override;
    int error() const override { return error_; }

  private:
    int error_ = 0;
};

}  // namespace pc::host
