// The one-line text entry field.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "console/console.h"
#include "win1/win1.h"

namespace win1 {

namespace {

constexpr int kEnter = 13, kEsc = 27, kBackspace = 8;
constexpr int kHome = 0x47, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F, kIns = 0x52, kDel = 0x53;

// The editing methods change only the text in memory and the cursor column, so the caller follows
// them with show() and place() to bring the screen up to date.
class EntryField {
  public:
    // Members are initialised in declaration order: width_ needs first_ and last_, and text_ needs
    // width_. With w.left 10, x_offset 5 and w.right 24 the field covers columns 15 to 24, so
    // width_ is 10 and text_ gets 11 zero bytes, the last of which stays NUL.
    EntryField(const TextWindow& w, const char* preset, int max_length, CellColor color,
               int x_offset, int y_offset)
        : first_(w.left + x_offset),
          last_(w.right),
          row_(w.top + y_offset),
          width_(std::max(w.right - first_ + 1, 0)),
          text_(static_cast<size_t>(width_) + 1, '\0'),
          color_(color),
          col_(first_) {
        // The preset is cut to the field's width (and never read past the caller's buffer).
        const size_t limit = std::min<size_t>(static_cast<size_t>(width_),
                                              static_cast<size_t>(std::max(max_length, 0)));
        std::memcpy(text_.data(), preset, strnlen(preset, limit));
    }

    void show() const {
        _spoke(text_.data(), i16(first_), i16(row_), color_.fore, color_.bright, color_.back,
               color_.blink);
    }
    void place() const { console::gotoxy(col_, row_); }

    // In the first column the character under the cursor goes and the cursor stays. Elsewhere the
    // one to its left goes: with VELK and the cursor on L, E is removed, the text becomes VLK and
    // a blank, and the cursor moves back with the L.
    void backspace() {
        if (col_ == first_) {
            delete_at(0);
        } else {
            delete_at(index() - 1);
            --col_;
        }
    }
    void home() { col_ = first_; }
    bool left() {
        if (col_ <= first_) return false;
        --col_;
        return true;
    }
    bool right() {
        if (col_ >= last_) return false;
        ++col_;
        return true;
    }
    // Walks left from the last column over blanks and NULs, so the cursor lands on the last
    // character, not after it: on K for VELK, or in the first column when the field is empty.
    void end() {
        col_ = last_;
        while (col_ > first_ && (at(index()) == ' ' || at(index()) == '\0')) --col_;
    }
    void del() { delete_at(index()); }

    void type(char ch, bool fresh, bool insert) {
        if ('a' <= ch && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        if (fresh) {
            // The old text is overwritten with blanks, not NULs, because drawing stops at a NUL
            // and would leave old letters on the screen. Typing G over VELK gives G and three
            // blanks, and copy_back() then returns just G.
            std::fill(text_.begin(), text_.begin() + static_cast<long>(length()), ' ');
            text_[0] = ch;
            if (width_ > 1) ++col_;
            return;
        }
        const auto i = static_cast<size_t>(index());
        if (insert) {
            // Cells index..n-1 move one place right; the last one is lost.
            for (size_t k = static_cast<size_t>(width_) - 1; k > i; --k) text_[k] = text_[k - 1];
        }
        text_[i] = ch;
        if (col_ < last_) ++col_;
    }

    // The text up to its first blank, at most max_length - 1 characters and a NUL.
    void copy_back(char* dest, int max_length) const {
        size_t k = 0;
        while (k + 1 < static_cast<size_t>(max_length) && text_[k] != '\0' && text_[k] != ' ') {
            dest[k] = text_[k];
            ++k;
        }
        dest[k] = '\0';
    }

  private:
    static int16_t i16(int v) { return static_cast<int16_t>(v); }
    int index() const { return col_ - first_; }
    size_t length() const { return std::strlen(text_.data()); }
    char at(int i) const { return text_[static_cast<size_t>(i)]; }

    // Each character from i on takes the next one's value; the last becomes a blank, so the
    // text keeps its length and the next show blanks the last cell.
    void delete_at(int i) {
        const size_t n = length();
        if (i < 0 || static_cast<size_t>(i) >= n) return;
        for (auto k = static_cast<size_t>(i); k + 1 < n; ++k) text_[k] = text_[k + 1];
        text_[n - 1] = ' ';
    }

    int first_, last_, row_, width_;
    std::vector<char> text_;  // width + 1 bytes, always NUL-ended
    CellColor color_;
    int col_;
};

}  // namespace

// Edits a copy of the text: Enter writes the result back and returns 0, while Esc returns -1 and
// leaves the caller's buffer as it was.
int16_t _window_entry(TextWindow& w, char* text, int16_t fore, int16_t bright, int16_t back,
                      int16_t blink, int16_t x_offset, int16_t y_offset, int16_t max_length) {
    EntryField field(w, text, max_length, {fore, bright, back, blink}, x_offset, y_offset);
    _cursor(14, 15);
    field.show();
    field.place();
    bool fresh = true;
    bool insert = false;
    for (;;) {
        // An extended key has a zero low byte and is told by the scan code in the high byte: Left
        // arrives as 0x4B00.
        const int key = console::bioskey(0);
        const int ascii = key & 0xFF;
        const int scan = (key >> 8) & 0xFF;
        if (ascii == kEnter) {
            field.copy_back(text, max_length);
            return 0;
        }
        if (ascii == kEsc) return -1;
        // The flag is saved before it is cleared, since only a character typed as the very first
        // key replaces the preset. After an arrow key, typing edits the preset in place.
        const bool was_fresh = fresh;
        fresh = false;
        if (ascii == kBackspace) {
            field.backspace();
            field.show();
            field.place();
        } else if (ascii != 0) {
            field.type(static_cast<char>(ascii), was_fresh, insert);
            field.show();
            field.place();
        } else if (scan == kHome) {
            field.home();
            field.place();
        } else if (scan == kLeft || scan == kRight) {
            if (scan == kLeft ? field.left() : field.right()) {
                field.show();
                field.place();
            }
        } else if (scan == kEnd) {
            field.end();
            field.place();
        } else if (scan == kIns) {
            insert = !insert;
            if (insert) {
                _cursor(1, 12);
            } else {
                _cursor(14, 15);
            }
        } else if (scan == kDel) {
            field.del();
            field.show();
            field.place();
        }
    }
}

}  // namespace win1
