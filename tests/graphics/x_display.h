// A private X display for tests and benchmarks that need a real window: an Xvfb server on a
// free display number, the host's X tools run against it, and its screen read back from xwd.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::test {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

struct Capture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // rows top to bottom
    Pixel at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Decodes an X window dump (xwd's file format: a header of big-endian 32-bit fields, the
// window name, the colour map, then the pixels) of a 24- or 32-bit true-colour ZPixmap.
std::optional<Capture> parse_xwd(std::string_view bytes, std::string& error);

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;  // x and y on the root window
};

class XDisplay {
  public:
    // Starts Xvfb (1024x768, 24 bits) on the first free display number from 90 and waits until
    // it takes connections. Null, with the reason in `error`, if that is not possible.
    static std::unique_ptr<XDisplay> start(std::string& error);
    ~XDisplay();  // stops the server by its process id
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":N"

    // Runs a shell command with DISPLAY set to this server; its standard output, or nullopt
    // when it failed.
    std::optional<std::string> run(const std::string& command) const;
    // Starts a program with DISPLAY set to this server (and sound off) and any further
    // NAME=VALUE settings; its process id.
    pid_t spawn(const std::vector<std::string>& argv,
                const std::vector<std::string>& environment = {}) const;

    // The whole screen, through `xwd -root`.
    std::optional<Capture> capture(std::string& error) const;
    // A top-level window by its title, through `xwininfo -root -tree`.
    std::optional<WindowGeometry> find_window(std::string_view title) const;

  private:
    XDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};

// Calls `done` until it is true or `timeout` has passed; a short pause between calls.
bool poll_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Waits for a child to end; its wait status, or nullopt after `timeout`.
std::optional<int> wait_child(pid_t pid, std::chrono::milliseconds timeout);

bool program_on_path(const char* name);

}  // namespace pc::test
