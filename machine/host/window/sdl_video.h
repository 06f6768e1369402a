// SDL's video subsystem for as long as its owner lives.
#pragma once

namespace pc::host {

class SdlVideo {
  public:
    SdlVideo();
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool up() const { return up_; }

  private:
    bool up_;
};

}  // namespace pc::host
