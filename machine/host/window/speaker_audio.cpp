#include "window/speaker_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>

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

SpeakerAudio::SpeakerAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    subsystem_up_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 12 ms: a tone starts and stops without a noticeable lag
    want.callback = &SpeakerAudio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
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
