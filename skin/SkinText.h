#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <memory>
#include <string>

#include "Rect.h"
#include "SkinColor.h"

// Single-line text as the chrome draws it, at 96 dots per inch whatever the
// screen says, so the chrome's layout in pixels is the same everywhere.
namespace SkinText {

struct CFontDeleter {
  void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};
using CFont = std::unique_ptr<PangoFontDescription, CFontDeleter>;

// A font from a Pango description ("Noto Sans CJK SC Bold 9").
CFont MakeFont(const std::string& description);

// The size of the whole text in font, as written (an '&' counts as a
// character).
CPoint Extent(const PangoFontDescription* font, const std::string& text);

// The text as Draw shows it: each '&' mark taken out, "&&" one '&'.
std::string ShownText(const std::string& text);

enum class Look { Normal, Embossed };

// Draws text at (x, y) within width pixels on one line: '&' marks the next
// character as the mnemonic (underlined; "&&" is one '&'), and text that
// does not fit ends in an ellipsis. Embossed text (a disabled button) is
// drawn engraved, whatever color: in white one pixel down and right, then
// in grey (160, 160, 160) over it.
void Draw(cairo_t* cr, const PangoFontDescription* font, const std::string& text, int x, int y, int width,
          CColor color, Look look);

}  // namespace SkinText
