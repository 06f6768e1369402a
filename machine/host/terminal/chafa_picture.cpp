#include "terminal/chafa_picture.h"

#include <chafa.h>
#include <unistd.h>

namespace pc::host::term {

namespace {

// libchafa's symbols are judged on 8x8 pixels a cell.
constexpr int kSymbolCellPixels = 8;

ChafaPixelMode pixel_mode(PictureProtocol protocol) {
    switch (protocol) {
        case PictureProtocol::sixel:
            return CHAFA_PIXEL_MODE_SIXELS;
        case PictureProtocol::kitty:
            return CHAFA_PIXEL_MODE_KITTY;
        case PictureProtocol::iterm2:
            return CHAFA_PIXEL_MODE_ITERM2;
        case PictureProtocol::symbols:
            break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

// The sequences that libchafa writes, for the terminal of this environment; those that the
// environment does not show (a protocol forced on a terminal the database does not know) come
// from libchafa's fallback, which has them all.
ChafaTermInfo* term_info() {
    ChafaTermDb* db = chafa_term_db_get_default();
    gchar** env = g_get_environ();
    ChafaTermInfo* info = chafa_term_db_detect(db, env);
    g_strfreev(env);
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info, fallback);
    chafa_term_info_unref(fallback);
    return info;
}

}  // namespace

struct ChafaPicture::Chafa {
    ChafaTermInfo* info = nullptr;
    ChafaSymbolMap* symbols = nullptr;
    ChafaCanvas* canvas = nullptr;
    ~Chafa() {
        if (canvas) chafa_canvas_unref(canvas);
        if (symbols) chafa_symbol_map_unref(symbols);
        if (info) chafa_term_info_unref(info);
    }
};

ChafaPicture::ChafaPicture(PictureProtocol protocol, bool truecolour)
    : protocol_(protocol), truecolour_(truecolour), chafa_(std::make_unique<Chafa>()) {
    chafa_->info = term_info();
    chafa_->symbols = chafa_symbol_map_new();
    // Blocks only: they tile the picture's flat areas and edges; other symbols would read as
    // letters.
    chafa_symbol_map_add_by_tags(
        chafa_->symbols,
        static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
}

ChafaPicture::~ChafaPicture() = default;

void ChafaPicture::canvas_pixels(PictureProtocol protocol, const PicturePlacement& placement,
                                 size_t& width, size_t& height) {
    if (protocol == PictureProtocol::symbols) {
        width = static_cast<size_t>(placement.columns * kSymbolCellPixels);
        height = static_cast<size_t>(placement.rows * kSymbolCellPixels);
    } else {
        width = placement.width_px();
        height = placement.height_px();
    }
}

std::string ChafaPicture::draw(const Image& picture, const PicturePlacement& placement) {
    if (!chafa_->canvas || !(made_for_ == placement)) {
        if (chafa_->canvas) chafa_canvas_unref(chafa_->canvas);
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, placement.columns, placement.rows);
        chafa_canvas_config_set_cell_geometry(config, placement.cell_width, placement.cell_height);
        chafa_canvas_config_set_pixel_mode(config, pixel_mode(protocol_));
        chafa_canvas_config_set_canvas_mode(config,
                                            truecolour_ || protocol_ != PictureProtocol::symbols
                                                ? CHAFA_CANVAS_MODE_TRUECOLOR
                                                : CHAFA_CANVAS_MODE_INDEXED_240);
        // The EGA's sixteen colours are shown as they are: no dithering, no contrast stretch.
        chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
        chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
        chafa_canvas_config_set_symbol_map(config, chafa_->symbols);
        chafa_canvas_config_set_work_factor(config, 1.0f);
        // Each row begins where it is put (see the caller): cursor-movement shortcuts across
        // cells and repeat sequences are left out, as not every terminal has them.
        chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_REUSE_ATTRIBUTES);
        chafa_->canvas = chafa_canvas_new(config);
        chafa_canvas_config_unref(config);
        made_for_ = placement;
    }
    size_t width = 0, height = 0;
    canvas_pixels(protocol_, placement, width, height);
    scale_nearest(picture, width, height, scaled_);
    // Handed over as opaque RGBA: libchafa's sixel palette goes wrong on packed RGB input.
    rgba_.resize(scaled_.pixels.size() * 4);
    for (size_t i = 0; i < scaled_.pixels.size(); ++i) {
        const Rgb& p = scaled_.pixels[i];
        rgba_[i * 4] = p.r;
        rgba_[i * 4 + 1] = p.g;
        rgba_[i * 4 + 2] = p.b;
        rgba_[i * 4 + 3] = 0xFF;
    }
    chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(),
                                 static_cast<gint>(width), static_cast<gint>(height),
                                 static_cast<gint>(width * 4));
    GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->info);
    std::string bytes(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return bytes;
}

}  // namespace pc::host::term
