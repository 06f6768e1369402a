// The record of a run that the state dump reports: the tones played and the program's standard
// output, each kept up to a bound (a program that beeps or prints without end must not grow the
// launcher without end). What is over the bound is counted, and the dump says so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_recorder.h"

namespace pc::host {

class RunRecord final : public RunRecorder {
  public:
    // The first this many tones (16 bytes each) and bytes of output are kept.
    static constexpr size_t kMaxTones = 4096;
    static constexpr size_t kMaxStdoutBytes = size_t{1} << 20;

    void tone_played(const Tone& tone) override;
    void stdout_written(std::string_view text) override;

    const std::vector<Tone>& tones() const { return tones_; }
    const std::string& stdout_text() const { return stdout_; }
    // How much was left out: tones, and bytes of output.
    size_t tones_cut() const { return tones_cut_; }
    size_t stdout_cut() const { return stdout_cut_; }

  private:
    std::vector<Tone> tones_;
    std::string stdout_;
    size_t tones_cut_ = 0;
    size_t stdout_cut_ = 0;
};

}  // namespace pc::host
