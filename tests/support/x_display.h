// A private X display for tests and benchmarks that need a real window: an Xvfb server on a
// free display number, the host's X tools and programs run against it, and its pictures read
// back through xwd.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/xwd.h"

namespace pc::test {

// An environment setting that keeps SDL's sound off: a test has no device to play on.
inline constexpr std::string_view kNoSound = "SDL_AUDIODRIVER=dummy";

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // x and y on the root window
    std::string id;                           // the X window id, as xwininfo writes it
};

class XDisplay {
  public:
    // Starts Xvfb (1024x768, 24 bits) on a display number it finds free and waits until an X
    // client completes a connection to it. Nothing, with the reason in `error`, if that is not
    // possible.
    static std::optional<XDisplay> start(std::string& error);

    const std::string& name() const { return name_; }  // ":N"

    // Runs a shell command with DISPLAY set to this server; its standard output, or nullopt
    // when it failed.
    std::optional<std::string> run(const std::string& command) const;
    // Starts a program with DISPLAY set to this server.
    Child spawn(const std::vector<std::string>& argv, ChildSetup setup = {}) const;

    // The whole screen, through `xwd -root`.
    std::optional<Capture> capture(std::string& error) const;
    // A top-level window as find_window finds it, through `xwd -id`.
    std::optional<Capture> capture_window(std::string_view name, std::string& error) const;
    // A top-level window by its title, through `xwininfo -root -tree`: the program's name, alone
    // or followed by " - " and what it runs.
    std::optional<WindowGeometry> find_window(std::string_view title) const;
    // Waits up to `patience` for `program`, started on this display, to show its window
    // titled `title`; nothing if it ended or the time passed first.
    std::optional<WindowGeometry> await_window(std::string_view title, Child& program,
                                               std::chrono::milliseconds patience) const;

  private:
    XDisplay(Child server, std::string name) : server_(std::move(server)), name_(std::move(name)) {}
    Child server_;  // stopped when the display is dropped
    std::string name_;
};

}  // namespace pc::test
