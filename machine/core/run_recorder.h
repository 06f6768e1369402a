// What a run leaves for its report: the tones the speaker played and the program's standard
// output. The machine keeps none of it; whoever reports on a run (the dumps) attaches a
// recorder and decides how much to keep.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

struct Tone {
    uint32_t hz;
    uint64_t ms;
};

class RunRecorder {
  public:
    // A tone has ended (or was cut short by another).
    virtual void tone_played(const Tone& tone) = 0;
    // The program wrote to DOS standard output.
    virtual void stdout_written(std::string_view text) = 0;

  protected:
    ~RunRecorder() = default;
};

}  // namespace pc
