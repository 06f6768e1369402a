/*
 * Keeps the beginning of the tones and of the output, and counts the rest.
 */
#include "common/run_record.h"

#include <algorithm>

namespace pc::host {

void RunRecord::tone_played(const Tone& tone) {
    if (tones_.size() < kMaxTones) {
        tones_.push_back(tone);
    } else {
        ++tones_cut_;
    }
}

void RunRecord::stdout_written(std::string_view text) {
    // stdout_ never grows past the bound, so this cannot wrap.
    const size_t room = kMaxStdoutBytes - stdout_.size();
    const size_t kept = std::min(room, text.size());
    stdout_.append(text.substr(0, kept));
    stdout_cut_ += text.size() - kept;
}

}  // namespace pc::host
