/*
 * Maps a code page 437 character to an ASCII character and, for some, the acsc letter of a
 * line-drawing shape. plain_glyph takes the ASCII from two strings indexed by code, passing
 * 20h-7Eh through unchanged, then looks for a letter in kDrawn. The tables are constant, and a
 * character's position in the strings decides which code it serves.
 */
#include "terminal/plain_glyphs.h"

#include <array>
#include <string_view>

namespace pc::host::term {

namespace {

// acsc letters (terminfo(5), "line graphics"): the same names as ncurses' ACS_ values.
constexpr char kUpperLeft = 'l', kLowerLeft = 'm', kUpperRight = 'k', kLowerRight = 'j';
// A tee is named after the side of the frame it sits on: kRightTee is the shape whose arm points
// left.
constexpr char kLeftTee = 't', kRightTee = 'u', kBottomTee = 'v', kTopTee = 'w';
constexpr char kHorizontal = 'q', kVertical = 'x', kCross = 'n';
constexpr char kDiamond = '`', kCheckerboard = 'a', kBoard = 'h', kBlock = '0';
constexpr char kDegree = 'f', kPlusMinus = 'g', kBullet = '~';
constexpr char kLeftArrow = ',', kRightArrow = '+', kDownArrow = '.', kUpArrow = '-';
constexpr char kLessEqual = 'y', kGreaterEqual = 'z', kPi = '{', kSterling = '}';

// ASCII for 00h-1Fh, 7Fh and 80h-FFh; the line-drawing shapes are listed apart below.
constexpr std::string_view kLow = " @@v+**o#o#**!**><|!PS-|^v><L-^v^";
constexpr std::string_view kHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"  // 80h-AFh
    ":%#|++++++|+++++++++-++++++++=+++++++++++++#####"  // B0h-DFh
    "aBGpSsutOOOd8oen=+><()/~o..vn2# ";                 // E0h-FFh

struct Drawn {
    uint8_t code;
    char letter;
};

// Single, double and mixed lines share a letter: B4h, B5h, B6h and B9h are all kRightTee. A code
// without an entry, such as B0h, has only its ASCII mark.
constexpr std::array kDrawn = {
    Drawn{0x04, kDiamond},      Drawn{0x07, kBullet},     Drawn{0x10, kRightArrow},
    Drawn{0x11, kLeftArrow},    Drawn{0x18, kUpArrow},    Drawn{0x19, kDownArrow},
    Drawn{0x1A, kRightArrow},   Drawn{0x1B, kLeftArrow},  Drawn{0x1C, kLowerLeft},
    Drawn{0x1E, kUpArrow},      Drawn{0x1F, kDownArrow},  Drawn{0x9C, kSterling},
    Drawn{0xB1, kCheckerboard}, Drawn{0xB2, kBoard},      Drawn{0xB3, kVertical},
    Drawn{0xB4, kRightTee},     Drawn{0xB5, kRightTee},   Drawn{0xB6, kRightTee},
    Drawn{0xB7, kUpperRight},   Drawn{0xB8, kUpperRight}, Drawn{0xB9, kRightTee},
    Drawn{0xBA, kVertical},     Drawn{0xBB, kUpperRight}, Drawn{0xBC, kLowerRight},
    Drawn{0xBD, kLowerRight},   Drawn{0xBE, kLowerRight}, Drawn{0xBF, kUpperRight},
    Drawn{0xC0, kLowerLeft},    Drawn{0xC1, kBottomTee},  Drawn{0xC2, kTopTee},
    Drawn{0xC3, kLeftTee},      Drawn{0xC4, kHorizontal}, Drawn{0xC5, kCross},
    Drawn{0xC6, kLeftTee},      Drawn{0xC7, kLeftTee},    Drawn{0xC8, kLowerLeft},
    Drawn{0xC9, kUpperLeft},    Drawn{0xCA, kBottomTee},  Drawn{0xCB, kTopTee},
    Drawn{0xCC, kLeftTee},      Drawn{0xCD, kHorizontal}, Drawn{0xCE, kCross},
    Drawn{0xCF, kBottomTee},    Drawn{0xD0, kBottomTee},  Drawn{0xD1, kTopTee},
    Drawn{0xD2, kTopTee},       Drawn{0xD3, kLowerLeft},  Drawn{0xD4, kLowerLeft},
    Drawn{0xD5, kUpperLeft},    Drawn{0xD6, kUpperLeft},  Drawn{0xD7, kCross},
    Drawn{0xD8, kCross},        Drawn{0xD9, kLowerRight}, Drawn{0xDA, kUpperLeft},
    Drawn{0xDB, kBlock},        Drawn{0xE3, kPi},         Drawn{0xF1, kPlusMinus},
    Drawn{0xF2, kGreaterEqual}, Drawn{0xF3, kLessEqual},  Drawn{0xF8, kDegree},
    Drawn{0xF9, kBullet},
};

// A character dropped or added would shift the ones after it to the wrong codes; the fixed lengths
// turn that into a compile error.
static_assert(kLow.size() == 0x20 + 1);  // 00h-1Fh, then 7Fh
static_assert(kHigh.size() == 0x80);

}  // namespace

PlainGlyph plain_glyph(uint8_t code) {
    PlainGlyph glyph{0, ' '};
    if (code < 0x20) {
        glyph.ascii = kLow[code];
    } else if (code == 0x7F) {
        glyph.ascii = kLow[0x20];
    } else if (code < 0x7F) {
        glyph.ascii = static_cast<char>(code);
    } else {
        glyph.ascii = kHigh[code - 0x80u];
    }
    // For CDh the ASCII is '=' and the letter found here is 'q'; with no match line_drawing stays
    // 0. The loop runs to the end, so a code listed twice would take its last letter.
    for (const Drawn& d : kDrawn) {
        if (d.code == code) glyph.line_drawing = d.letter;
    }
    return glyph;
}

}  // namespace pc::host::term
