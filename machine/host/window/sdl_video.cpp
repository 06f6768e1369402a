#include "window/sdl_video.h"

#include <SDL2/SDL.h>

#include "window/x_errors.h"

namespace pc::host {

// On X, SDL puts back the error handler it found when it started just before it closes the
// display, and closing reads the answers to the last requests. Ours goes in first, so that it
// is the one SDL puts back: an error about the window that has just closed must not turn a run
// that ended well into exit code 1. Where X is not used, the handler is never called.
SdlVideo::SdlVideo() {
    let_gone_window_errors_pass();
    up_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

SdlVideo::~SdlVideo() {
    if (up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace pc::host
