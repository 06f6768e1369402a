#include "terminal/chafa_picture.h"

#include <chafa.h>
#include <unistd.h>

#include "lazy/lazy_library.h"

namespace pc::host::term {

namespace {

// libchafa (and the glib it stands on), opened at the first picture drawn in symbols: a run that
// shows none does not load them.
constinit LazyLibrary kLibchafa{PC_LIBCHAFA_SONAME};
constinit LazyFunction<decltype(::chafa_canvas_config_new)> chafa_canvas_config_new{
    kLibchafa, "chafa_canvas_config_new"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_canvas_mode)>
    chafa_canvas_config_set_canvas_mode{kLibchafa, "chafa_canvas_config_set_canvas_mode"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_cell_geometry)>
    chafa_canvas_config_set_cell_geometry{kLibchafa, "chafa_canvas_config_set_cell_geometry"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_dither_mode)>
    chafa_canvas_config_set_dither_mode{kLibchafa, "chafa_canvas_config_set_dither_mode"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_geometry)>
    chafa_canvas_config_set_geometry{kLibchafa, "chafa_canvas_config_set_geometry"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_optimizations)>
    chafa_canvas_config_set_optimizations{kLibchafa, "chafa_canvas_config_set_optimizations"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_pixel_mode)>
    chafa_canvas_config_set_pixel_mode{kLibchafa, "chafa_canvas_config_set_pixel_mode"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_preprocessing_enabled)>
    chafa_canvas_config_set_preprocessing_enabled{kLibchafa,
                                                  "chafa_canvas_config_set_preprocessing_enabled"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_symbol_map)>
    chafa_canvas_config_set_symbol_map{kLibchafa, "chafa_canvas_config_set_symbol_map"};
constinit LazyFunction<decltype(::chafa_canvas_config_set_work_factor)>
    chafa_canvas_config_set_work_factor{kLibchafa, "chafa_canvas_config_set_work_factor"};
constinit LazyFunction<decltype(::chafa_canvas_config_unref)> chafa_canvas_config_unref{
    kLibchafa, "chafa_canvas_config_unref"};
constinit LazyFunction<decltype(::chafa_canvas_draw_all_pixels)> chafa_canvas_draw_all_pixels{
    kLibchafa, "chafa_canvas_draw_all_pixels"};
constinit LazyFunction<decltype(::chafa_canvas_new)> chafa_canvas_new{kLibchafa,
                                                                      "chafa_canvas_new"};
constinit LazyFunction<decltype(::chafa_canvas_print)> chafa_canvas_print{kLibchafa,
                                                                          "chafa_canvas_print"};
constinit LazyFunction<decltype(::chafa_canvas_unref)> chafa_canvas_unref{kLibchafa,
                                                                          "chafa_canvas_unref"};
constinit LazyFunction<decltype(::chafa_symbol_map_add_by_tags)> chafa_symbol_map_add_by_tags{
    kLibchafa, "chafa_symbol_map_add_by_tags"};
constinit LazyFunction<decltype(::chafa_symbol_map_new)> chafa_symbol_map_new{
    kLibchafa, "chafa_symbol_map_new"};
constinit LazyFunction<decltype(::chafa_symbol_map_unref)> chafa_symbol_map_unref{
    kLibchafa, "chafa_symbol_map_unref"};
constinit LazyFunction<decltype(::chafa_term_db_detect)> chafa_term_db_detect{
    kLibchafa, "chafa_term_db_detect"};
constinit LazyFunction<decltype(::chafa_term_db_get_default)> chafa_term_db_get_default{
    kLibchafa, "chafa_term_db_get_default"};
constinit LazyFunction<decltype(::chafa_term_db_get_fallback_info)> chafa_term_db_get_fallback_info{
    kLibchafa, "chafa_term_db_get_fallback_info"};
constinit LazyFunction<decltype(::chafa_term_info_supplement)> chafa_term_info_supplement{
    kLibchafa, "chafa_term_info_supplement"};
constinit LazyFunction<decltype(::chafa_term_info_unref)> chafa_term_info_unref{
    kLibchafa, "chafa_term_info_unref"};
constinit LazyFunction<decltype(::g_get_environ)> g_get_environ{kLibchafa, "g_get_environ"};
constinit LazyFunction<decltype(::g_strfreev)> g_strfreev{kLibchafa, "g_strfreev"};
constinit LazyFunction<decltype(::g_string_free)> g_string_free{kLibchafa, "g_string_free"};

constexpr int kSymbolCellPixels = 8;

// The sequences that libchafa writes, for the terminal of this environment; those that the
// database does not know for it come from libchafa's fallback, which has them all.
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

ChafaPicture::ChafaPicture(bool truecolour, bool unicode, bool sextants)
    : truecolour_(truecolour), chafa_(std::make_unique<Chafa>()) {
    if (!kLibchafa.open()) return;  // no symbols then: draw makes nothing
    chafa_->info = term_info();
    chafa_->symbols = chafa_symbol_map_new();
    // Blocks (halves, quadrants, eighths): they tile the picture's flat areas and edges, and
    // every terminal font has them. Sextants (2 x 3 in a cell) keep more of the labels'
    // strokes, where the terminal is known to draw them (many fonts lack them, and a terminal
    // would leave holes). Other symbols would read as letters. Without UTF-8 there are no
    // blocks to send: ASCII's shapes, in the colours.
    auto tags = static_cast<ChafaSymbolTags>(
        (unicode ? CHAFA_SYMBOL_TAG_BLOCK : CHAFA_SYMBOL_TAG_ASCII) | CHAFA_SYMBOL_TAG_SPACE);
    if (unicode && sextants) tags = static_cast<ChafaSymbolTags>(tags | CHAFA_SYMBOL_TAG_SEXTANT);
    chafa_symbol_map_add_by_tags(chafa_->symbols, tags);
}

ChafaPicture::~ChafaPicture() = default;

std::string ChafaPicture::draw(const Image& picture, const PicturePlacement& placement) {
    if (!chafa_->symbols) return {};
    if (!chafa_->canvas || !(made_for_ == placement)) {
        if (chafa_->canvas) chafa_canvas_unref(chafa_->canvas);
        ChafaCanvasConfig* config = chafa_canvas_config_new();
        chafa_canvas_config_set_geometry(config, placement.columns, placement.rows);
        chafa_canvas_config_set_cell_geometry(config, placement.cell_width, placement.cell_height);
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        chafa_canvas_config_set_canvas_mode(
            config, truecolour_ ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_240);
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
    // libchafa judges each cell by 8 x 8 pixels: handed exactly that many, it never resamples.
    const auto width = static_cast<size_t>(placement.columns * kSymbolCellPixels);
    const auto height = static_cast<size_t>(placement.rows * kSymbolCellPixels);
    scale_nearest(picture, width, height, scaled_);
    chafa_canvas_draw_all_pixels(
        chafa_->canvas, CHAFA_PIXEL_RGB8, reinterpret_cast<const guint8*>(scaled_.pixels.data()),
        static_cast<gint>(width), static_cast<gint>(height), static_cast<gint>(width * 3));
    GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->info);
    std::string bytes(printed->str, printed->len);
    g_string_free(printed, TRUE);
    return bytes;
}

}  // namespace pc::host::term
