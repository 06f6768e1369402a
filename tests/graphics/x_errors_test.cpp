// A window front-end on X outlives an error about a window that has gone already: the answer to
// a request that was on its way while the window closed must not end the run with exit code 1,
// not even when it arrives as SDL closes its display.
#include "window/x_errors.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/x_display.h"
#include "window/sdl_video.h"

// clang-format off
// Last: Xlib defines macros (None, Bool) that the test framework's headers use as names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
// clang-format on

namespace {

// Runs `body` in a child process and gives its exit code, or -1 if it did not exit.
template <typename Body>
int exit_code_of(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Sends an event to a window that has just gone, and only sends it: the error comes back
// whenever the connection is next read.
void send_to_a_gone_window(Display* display) {
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent event{};
    event.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XFlush(display);
}

TEST(XErrors, AnErrorAboutAGoneWindowLetsTheProcessGoOn) {
    std::string error;
    const auto x = pc::test::XDisplay::start(error);
    ASSERT_TRUE(x.has_value()) << error;
    const int code = exit_code_of([&] {
        Display* display = XOpenDisplay(x->name().c_str());
        if (display == nullptr) return 2;
        pc::host::let_gone_window_errors_pass();
        send_to_a_gone_window(display);
        XSync(display, False);  // the error arrives here; Xlib's own handler would exit(1)
        XCloseDisplay(display);
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// SDL puts back the handler it found before it closes the display; the answer to the last
// request is read while it closes.
TEST(XErrors, AnErrorReadAsTheVideoClosesLetsTheProcessGoOn) {
    std::string error;
    const auto x = pc::test::XDisplay::start(error);
    ASSERT_TRUE(x.has_value()) << error;
    const int code = exit_code_of([&] {
        if (::setenv("DISPLAY", x->name().c_str(), 1) != 0) return 2;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        const pc::host::SdlVideo video;
        if (!video.up()) return 3;
        SDL_Window* window = SDL_CreateWindow("x_errors", 0, 0, 64, 64, 0);
        if (window == nullptr) return 4;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info)) return 5;
        SDL_DestroyWindow(window);
        send_to_a_gone_window(info.info.x11.display);
        return 0;  // the video closes here, on the way out
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
