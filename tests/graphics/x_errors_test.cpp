// A window front-end on X outlives an error about a window that has gone already: the answer to
// a request that was on its way while the window closed must not end the run with exit code 1.
#include "window/x_errors.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/x_display.h"

// clang-format off
// Last: Xlib defines macros (None, Bool) that the test framework's headers use as names.
#include <X11/Xlib.h>
// clang-format on

namespace {

TEST(XErrors, AnErrorAboutAGoneWindowLetsTheProcessGoOn) {
    std::string error;
    const auto x = pc::test::XDisplay::start(error);
    ASSERT_TRUE(x.has_value()) << error;
    const pid_t pid = ::fork();
    if (pid == 0) {
        Display* display = XOpenDisplay(x->name().c_str());
        if (display == nullptr) ::_exit(2);
        pc::host::let_gone_window_errors_pass();
        // A window that existed and has gone: created, destroyed, then sent an event.
        const Window gone =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
        XDestroyWindow(display, gone);
        XEvent event{};
        event.type = ClientMessage;
        event.xclient.window = gone;
        event.xclient.format = 32;
        XSendEvent(display, gone, False, NoEventMask, &event);
        XSync(display, False);  // the error arrives here; Xlib's own handler would exit(1)
        XCloseDisplay(display);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
