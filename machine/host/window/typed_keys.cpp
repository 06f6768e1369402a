#include "window/typed_keys.h"

#include "common/typed_text.h"
#include "window/sdl_keys.h"

namespace pc::host {

namespace {

bool layout_key(SDL_Scancode scancode) {
    const auto pc = sdl_scan_key(scancode);
    return pc && layout_decides(*pc);
}

// Ctrl and (left) Alt make a key a combination, whose word the BIOS's table gives.
bool combination(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & (KMOD_CTRL | KMOD_LALT)) != 0;
}

bool ctrl_only(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_CTRL) != 0 && (key.keysym.mod & KMOD_ALT) == 0;
}

}  // namespace

void TypedKeys::key_down(Machine& m, const SDL_KeyboardEvent& key) {
    flush(m);
    if (layout_key(key.keysym.scancode) && !combination(key)) {
        pending_ = key;
        return;
    }
    // Ctrl types no text: the layout's letter on the key comes from its key symbol, and the
    // BIOS gives Ctrl with it (Ctrl+Z on a German keyboard is the key at the US Y).
    if (layout_key(key.keysym.scancode) && ctrl_only(key) && key.keysym.sym >= SDLK_a &&
        key.keysym.sym <= SDLK_z) {
        m.keyboard_controller().enqueue_typed(set1_codes(key.keysym.scancode, true),
                                              TypedChar::of(static_cast<uint8_t>(key.keysym.sym)));
        return;
    }
    m.keyboard_controller().enqueue(set1_codes(key.keysym.scancode, true));
}

void TypedKeys::key_up(Machine& m, const SDL_KeyboardEvent& key) {
    flush(m);
    m.keyboard_controller().enqueue(set1_codes(key.keysym.scancode, false));
}

void TypedKeys::text(Machine& m, const char* utf8) {
    bool first = true;
    for (const TypedCharacter& c : typed_characters(utf8)) {
        if (!c.cp437) not_typed_(not_typed_line(c.unicode));
        if (first && pending_) {
            // Right Alt is Alt where the layout has no AltGr: a key that types its own letter
            // with it is the Alt combination.
            const bool alt_combination = (pending_->keysym.mod & KMOD_RALT) != 0 &&
                                         static_cast<char32_t>(pending_->keysym.sym) == c.unicode;
            send_pending(m, alt_combination ? TypedChar{}
                            : c.cp437       ? TypedChar::of(*c.cp437)
                                            : TypedChar::none());
        } else if (c.cp437) {
            m.keyboard_controller().enqueue_character(*c.cp437);
        }
        first = false;
    }
}

void TypedKeys::flush(Machine& m) {
    // A key of the layout that typed no text: a dead key, or one the layout leaves empty; with
    // Right Alt, an Alt combination.
    if (!pending_) return;
    send_pending(m, (pending_->keysym.mod & KMOD_RALT) ? TypedChar{} : TypedChar::none());
}

void TypedKeys::send_pending(Machine& m, TypedChar typed) {
    m.keyboard_controller().enqueue_typed(set1_codes(pending_->keysym.scancode, true), typed);
    pending_.reset();
}

}  // namespace pc::host
