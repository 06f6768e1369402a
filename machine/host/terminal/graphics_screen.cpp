#include "terminal/graphics_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>

#include "common/screen_image.h"
#include "terminal/png_sequences.h"
#include "terminal/write_all.h"

extern char** environ;

namespace pc::host::term {

namespace {

// A changed picture is sent to the terminal at most this often (kitty and sixel data is large).
constexpr MachineTime kPictureSendPeriod = kPitHz / kFramesPerSecond;
// Deletes every kitty image and its placements, freeing the data; quietly (q=2: no answer).
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

std::string move_to(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The locale's characters are UTF-8 (else symbols are ASCII: what else is sent would be shown
// as stray characters).
bool utf8_locale() {
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

bool truecolour_terminal() {
    const char* c = std::getenv("COLORTERM");
    const std::string_view value = c ? c : "";
    return value == "truecolor" || value == "24bit";
}

}  // namespace

GraphicsScreen::GraphicsScreen(int out_fd, std::optional<PictureProtocol> forced,
                               TerminalProbe& probe)
    : out_(out_fd), protocol_(forced), forced_(forced.has_value()), probe_(probe) {}

GraphicsScreen::~GraphicsScreen() = default;

std::string_view GraphicsScreen::remove_sequence() const {
    return remove_;
}

PictureProtocol GraphicsScreen::protocol() {
    if (settled_) return *protocol_;
    settled_ = true;
    multiplexer_ = multiplexer_of(environ);
    if (multiplexer_ == Multiplexer::tmux) {
        // tmux answers the terminal queries itself; what the terminal outside it takes, and
        // whether images may go there, only tmux can say.
        tmux_ = ask_tmux(std::getenv("TMUX_PANE"));
        if (!protocol_) {
            const auto outer = through_tmux() ? outer_protocol(*tmux_) : std::nullopt;
            protocol_ = outer.value_or(PictureProtocol::symbols);
        }
    } else if (multiplexer_ == Multiplexer::screen) {
        if (!protocol_) protocol_ = PictureProtocol::symbols;
    } else if (!protocol_) {
        const TerminalEnvironment env = environment_of(environ);
        protocol_ = choose_protocol(
            env, env.kitty || env.iterm2 ? TerminalAnswers{} : probe_.graphics(!env.multiplexer));
    }
    if (*protocol_ == PictureProtocol::kitty) remove_ = image_sequence(kKittyDeleteAll, 0, 0);
    return *protocol_;
}

std::string GraphicsScreen::image_sequence(std::string_view sequence, int row, int column) const {
    if (!through_tmux()) return std::string(sequence);
    return tmux_passthrough(*tmux_, row, column, sequence);
}

std::string GraphicsScreen::leaving_hint(std::string_view program) const {
    if (!drawn_ || forced_ || protocol_ != PictureProtocol::symbols) return {};
    const std::string name(program);
    // Lines short enough for an 80-column terminal.
    if (multiplexer_ == Multiplexer::tmux && tmux_ && !tmux_->passthrough) {
        return name + ": drawn in symbols: tmux keeps images from the terminal outside it.\n" +
               "To let them through to a terminal that shows sixel or kitty images, run\n" +
               "    tmux set -g allow-passthrough on\n" + "and start " + name + " again.\n";
    }
    if (through_tmux()) {
        return name + ": drawn in symbols: tmux does not know if the terminal outside it\n" +
               "shows images. If it does, --terminal-graphics sixel (or kitty) sends them\n" +
               "through tmux; a window (--display window) shows the picture as well.\n";
    }
    return name + ": drawn in symbols; a window (--display window) or a terminal that\n" +
           "shows sixel or kitty images shows the picture properly.\n";
}

TerminalSize GraphicsScreen::terminal_size() {
    TerminalSize size;
    winsize ws{};
    if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        size.columns = ws.ws_col;
        size.rows = ws.ws_row;
        size.width_px = ws.ws_xpixel;
        size.height_px = ws.ws_ypixel;
    }
    // Terminals that keep their pixels from the kernel (over SSH they are lost) may still say.
    if ((size.width_px == 0 || size.height_px == 0) && protocol() != PictureProtocol::symbols) {
        const TerminalAnswers& a = probe_.pixels();
        size.width_px = a.text_width_px;
        size.height_px = a.text_height_px;
    }
    return size;
}

std::string GraphicsScreen::frame_bytes(const std::string& picture,
                                        const PicturePlacement& placement) {
    std::string out;
    out.reserve(picture.size() + 64 + static_cast<size_t>(placement.rows) * 8);
    switch (protocol()) {
        case PictureProtocol::symbols: {
            // Each row put in its place, so no line feed is left to the terminal's own mode.
            size_t start = 0;
            for (int row = 0; row < placement.rows && start <= picture.size(); ++row) {
                size_t end = picture.find('\n', start);
                if (end == std::string::npos) end = picture.size();
                out += move_to(row, placement.column);
                out.append(picture, start, end - start);
                start = end + 1;
            }
            out += "\x1b[0m";
            break;
        }
        case PictureProtocol::kitty: {
            // The new picture under an id of its own, then the old one deleted: never a moment
            // without a picture.
            const int old_id = kitty_id_;
            kitty_id_ = 3 - kitty_id_;
            out += move_to(0, placement.column);
            out += image_sequence(kitty_image_sequence(picture, kitty_id_, placement) +
                                      "\x1b_Ga=d,d=I,i=" + std::to_string(old_id) + ",q=2\x1b\\",
                                  0, placement.column);
            break;
        }
        case PictureProtocol::iterm2:
            out += move_to(0, placement.column);
            out += image_sequence(iterm2_image_sequence(picture, placement), 0, placement.column);
            break;
        case PictureProtocol::sixel:
            out += move_to(0, placement.column);
            out += image_sequence(picture, 0, placement.column);
            break;
    }
    return out;
}

std::string GraphicsScreen::encode(PictureProtocol protocol, const Image& picture) {
    if (encoder_) return encoder_(protocol, picture);
    return protocol == PictureProtocol::sixel ? sixel_.draw(picture) : png_file(picture);
}

std::string GraphicsScreen::picture_bytes(Machine& m, const PicturePlacement& placement) {
    const Image picture = graphics_image(m);
    if (protocol() != PictureProtocol::symbols) {
        std::string data;
        try {
            scale_nearest(picture, placement.width_px(), placement.height_px(), scaled_);
            data = encode(protocol(), scaled_);
        } catch (const std::bad_alloc&) {
            data.clear();
        }
        if (!data.empty()) return frame_bytes(data, placement);
        // A blank screen would say nothing of what went wrong: symbols need no image library.
        trouble_ = "The " + std::string(protocol_name(protocol())) +
                   " picture could not be made: it is drawn in symbols instead.";
        std::string bytes(remove_sequence());
        bytes += "\x1b[0m\x1b[2J";
        remove_.clear();
        protocol_ = PictureProtocol::symbols;
        return bytes + picture_bytes(m, placement);
    }
    std::string rows;
    try {
        if (!chafa_) {
            const bool sextants = tmux_ ? draws_sextants(tmux_->outer_term, tmux_->outer_type)
                                        : environment_of(environ).sextants;
            chafa_ = std::make_unique<ChafaPicture>(truecolour_terminal(), utf8_locale(), sextants);
        }
        rows = chafa_->draw(picture, placement);
    } catch (const std::bad_alloc&) {
        rows.clear();
    }
    if (rows.empty()) return {};
    return frame_bytes(rows, placement);
}

void GraphicsScreen::show(Machine& m, MachineTime now) {
    const TerminalSize size = terminal_size();
    const PicturePlacement placement = place_picture(size);
    // Graphics mode does not blink.
    const bool changed =
        !change_.look(m, BlinkPhase{}).empty() || !showing_ || !(placement == last_placement_);
    if (!changed) {
        due_at_ = 0;
        return;
    }
    if (sent_ && now < last_sent_ + kPictureSendPeriod) {
        due_at_ = last_sent_ + kPictureSendPeriod;
        return;
    }
    std::string bytes;
    const bool new_place = !showing_ || !(placement == last_placement_);
    if (new_place) {
        // The pane may have moved in the terminal outside tmux along with its new size.
        if (showing_ && through_tmux()) {
            if (auto pane = ask_tmux(std::getenv("TMUX_PANE"))) tmux_ = pane;
        }
        // A new place: what was drawn before (text, or a picture elsewhere) goes first.
        bytes = "\x1b[0m\x1b[2J";
        bytes += remove_;
    }
    const std::string trouble_before = trouble_;
    const std::string picture = picture_bytes(m, placement);
    if (picture.empty()) {
        // Not even symbols: the last picture stays as it is, rather than a blank screen.
        trouble_ = "The picture could not be made: the screen shows the last one.";
        if (showing_) bytes.clear();
    }
    bytes += picture;
    if (!trouble_.empty() && (new_place || trouble_ != trouble_before)) {
        // Said on the free line below the picture (and again when the run ends).
        bytes += move_to(placement.rows, 0) + "\x1b[0m\x1b[2K" +
                 trouble_.substr(0, static_cast<size_t>(std::max(size.columns - 1, 0)));
    }
    send_or_stop(out_, bytes);
    showing_ = true;
    drawn_ = true;
    sent_ = true;
    last_sent_ = now;
    due_at_ = 0;
    if (!picture.empty()) change_.shown();
    last_placement_ = placement;
}

bool GraphicsScreen::leave() {
    if (!showing_) return true;
    showing_ = false;
    change_.forget();
    due_at_ = 0;
    std::string bytes = remove_;
    bytes += "\x1b[0m\x1b[2J";
    return write_all(out_, bytes);
}

}  // namespace pc::host::term
