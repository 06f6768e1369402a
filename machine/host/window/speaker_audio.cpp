#include "window/speaker_audio.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pc::host {

void SquareWave::fill(std::span<int16_t> samples) {
    const uint32_t hz = hz_.load(std::memory_order_relaxed);
    // Tones above half the sample rate cannot be played; the speaker is then silent too.
    if (hz == 0 || hz * 2 >= static_cast<uint32_t>(sample_rate_)) {
        std::fill(samples.begin(), samples.end(), int16_t{0});
        return;
    }
    const double step = static_cast<double>(hz) / sample_rate_;
    for (auto& sample : samples) {
        sample = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
        phase_ += step;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

namespace {

// Standard error led to /dev/null for as long as it lives. The sound library's back-ends print
// their failures themselves (several lines for a host without a sound card), where a program
// that merely has no sound has nothing to tell.
class StderrSilenced {
  public:
    StderrSilenced() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~StderrSilenced() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

SpeakerAudio::SpeakerAudio(std::string program_name) : program_name_(std::move(program_name)) {}

void SpeakerAudio::set_tone(uint32_t hz) {
    if (hz != 0 && !opened_) open();
    wave_.set_tone(hz);
}

void SpeakerAudio::open() {
    opened_ = true;
    {
        const StderrSilenced quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            subsystem_up_ = true;
            SDL_AudioSpec want{};
            want.freq = kSampleRate;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 512;  // about 12 ms: a tone starts and stops without a noticeable lag
            want.callback = &SpeakerAudio::callback;
            want.userdata = this;
            device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        }
    }
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 0);
        return;
    }
    std::fprintf(stderr, "%s: no sound device here, so tones are not heard\n",
                 program_name_.c_str());
}

SpeakerAudio::~SpeakerAudio() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerAudio::callback(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SpeakerAudio*>(self);
    audio->wave_.fill(std::span(reinterpret_cast<int16_t*>(stream),
                                static_cast<size_t>(length) / sizeof(int16_t)));
}

}  // namespace pc::host
