// The terminal front-end's graphics mode: the EGA picture drawn in the terminal through
// libchafa (symbols), libsixel (sixel) or as PNG files (kitty, iTerm2), sent again only when the
// picture changed, at most kFramesPerSecond times a second.
//
// The picture is written straight to the terminal, past ncurses, which keeps its own idea of the
// text screen; when the program goes back to text mode the picture is taken away (kitty images
// deleted) and the front-end has ncurses clear and repaint the whole screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/screen_change.h"
#include "core/machine.h"
#include "terminal/chafa_picture.h"
#include "terminal/multiplexer.h"
#include "terminal/protocol_choice.h"
#include "terminal/sixel_picture.h"
#include "terminal/terminal_answers.h"

namespace pc::host::term {

inline constexpr MachineTime kFramesPerSecond = 30;

class GraphicsScreen {
  public:
    // `forced`: the protocol of --terminal-graphics; empty for auto (environment, then asking
    // the terminal through `probe` when the first picture is due).
    GraphicsScreen(int out_fd, std::optional<PictureProtocol> forced, TerminalProbe& probe);
    ~GraphicsScreen();
    GraphicsScreen(const GraphicsScreen&) = delete;
    GraphicsScreen& operator=(const GraphicsScreen&) = delete;

    // Shows the machine's picture if it changed and the last one is old enough; else, if it
    // changed, remembers that it is due (see due_at).
    void show(Machine& m, MachineTime now);
    // When a changed picture that was held back may be sent; 0 when none waits.
    MachineTime due_at() const { return due_at_; }
    bool showing() const { return showing_; }
    // Takes the picture away; the next show draws everything again. False if the terminal
    // refused it (it has gone).
    [[nodiscard]] bool leave();
    // Draw the next picture whole, even if unchanged (the terminal was resized or cleared).
    void invalidate() { change_.forget(); }
    // What takes pictures away, for the sequences written when the process is ended (empty
    // where clearing the screen is enough).
    std::string_view remove_sequence() const;

    // The protocol, found out now if it is not yet known (this may ask the terminal).
    PictureProtocol settle_protocol() { return protocol(); }
    // Why the picture is not as it should be (it could not be made); empty when it is.
    const std::string& trouble() const { return trouble_; }

    // What turns the scaled picture into the protocol's data (sixel, or a PNG file); empty when
    // it cannot. Another may be put in (a test's, one that fails).
    using Encoder = std::function<std::string(PictureProtocol, const Image&)>;
    void set_encoder(Encoder encoder) { encoder_ = std::move(encoder); }

    // What the user is told once, on leaving, when the picture could only be drawn in symbols
    // and a better way exists (tmux's passthrough, a window, a terminal that shows images);
    // empty when there is nothing to say. `program` begins the line.
    std::string leaving_hint(std::string_view program) const;

  private:
    PictureProtocol protocol();
    TerminalSize terminal_size();
    std::string frame_bytes(const std::string& picture, const PicturePlacement& placement);
    // `sequence` as it reaches the terminal: through tmux's passthrough, put at `row` and
    // `column` of the pane, when images go that way.
    std::string image_sequence(std::string_view sequence, int row, int column) const;
    bool through_tmux() const { return tmux_ && tmux_->passthrough; }
    // The frame that draws the picture over `placement`; if the protocol in use cannot make
    // it, symbols from then on. Empty when not even symbols can be made.
    std::string picture_bytes(Machine& m, const PicturePlacement& placement);
    std::string encode(PictureProtocol protocol, const Image& picture);

    int out_;
    std::optional<PictureProtocol> protocol_;
    bool forced_ = false;
    bool settled_ = false;  // the protocol and the way to the terminal are known
    Multiplexer multiplexer_ = Multiplexer::none;
    std::optional<TmuxPane> tmux_;  // inside tmux, what it said of the pane
    std::string remove_;            // what takes every picture away, as sent
    bool drawn_ = false;            // a picture was drawn at all
    TerminalProbe& probe_;
    std::unique_ptr<ChafaPicture> chafa_;
    SixelPicture sixel_;
    Image scaled_;
    ScreenChange change_;  // the picture as last sent
    PicturePlacement last_placement_{};
    bool showing_ = false;
    bool sent_ = false;
    MachineTime last_sent_ = 0;
    MachineTime due_at_ = 0;
    int kitty_id_ = 1;
    Encoder encoder_;
    std::string trouble_;
};

}  // namespace pc::host::term
