// The PC speaker through the host's sound: a square wave at the tone the program set. SDL calls
// the fill routine on its own audio thread, so the tone is handed over in an atomic.
#pragma once

#include <SDL2/SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace pc::host {

class SquareWave {
  public:
    explicit SquareWave(int sample_rate) : sample_rate_(sample_rate) {}
    void set_tone(uint32_t hz) { hz_.store(hz, std::memory_order_relaxed); }  // 0: silent
    // Fills the next samples of the wave; the phase carries on from the last call.
    void fill(std::span<int16_t> samples);

  private:
    static constexpr int16_t kAmplitude = 4000;
    int sample_rate_;
    std::atomic<uint32_t> hz_{0};
    double phase_ = 0.0;  // 0..1 through one period; touched only by the filling thread
};

// The audio device playing a SquareWave. It is opened when the first tone plays, so that a
// program that never sounds costs no audio thread. A host without sound stays silent: the
// sound library's own complaints are kept off the terminal, and one line says so, once.
class SpeakerAudio {
  public:
    // `program_name` starts the line said when there is no sound.
    explicit SpeakerAudio(std::string program_name);
    ~SpeakerAudio();
    SpeakerAudio(const SpeakerAudio&) = delete;
    SpeakerAudio& operator=(const SpeakerAudio&) = delete;

    void set_tone(uint32_t hz);
    bool opened() const { return opened_; }  // the device was asked for
    bool available() const { return device_ != 0; }

  private:
    static constexpr int kSampleRate = 44100;
    static void callback(void* self, Uint8* stream, int length);
    void open();

    std::string program_name_;
    SquareWave wave_{kSampleRate};
    bool opened_ = false;
    bool subsystem_up_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace pc::host
