// Where DOS standard output goes when it is not drawn on the emulated screen. The machine
// writes no host file of its own (the browser build compiles it as it is): whoever runs it owns
// the sink, the launcher one that writes the host's standard output.
#pragma once

#include <cstddef>
#include <string_view>

namespace pc {

class StdoutSink {
  public:
    // Takes `text` whole: the bytes taken, fewer when the host failed, which `error` then names.
    virtual size_t write(std::string_view text) = 0;
    // The errno of the first write that failed; 0 while none did.
    virtual int error() const = 0;

  protected:
    ~StdoutSink() = default;
};

}  // namespace pc
