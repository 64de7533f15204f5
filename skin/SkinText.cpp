/*
 * Lays out a single line of text with Pango and paints it with cairo, taking out the '&' marks and
 * underlining the first marked character. Extent and Draw both get their layout from NewLayout, so
 * they agree on font and resolution. Extent measures the marks as well, so text that has them must
 * go through ShownText first to get its drawn width.
 */
#include "SkinText.h"

#include <pango/pangocairo.h>

#include "CairoSaveGuard.h"

namespace {

constexpr double kDpi = 96.0;

// The caller owns the layout. The resolution is set before the layout exists, so the layout never
// measures at another one, and single paragraph mode keeps a line break in the text from starting
// a second line.
PangoLayout* NewLayout(PangoContext* context, const PangoFontDescription* font) {
  pango_cairo_context_set_resolution(context, kDpi);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  return layout;
}

// The shown text, and where its mnemonic is (-1 for none): "&x"
// underlines x, "&&" is one '&'.
std::string WithoutMarks(const std::string& text, int* underlined) {
  std::string shown;
  *underlined = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    // A '&' at the very end marks nothing and is shown as it is.
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // Taken before the character is appended, so it is that character's byte offset in the shown
      // text: "Save &As" gives 5. Later marks are removed but do not move it.
      if (text[i] != '&' && *underlined < 0) *underlined = static_cast<int>(shown.size());
    }
    shown += text[i];
  }
  return shown;
}

void SetMnemonicText(PangoLayout* layout, const std::string& text) {
  int underlined = -1;
  const std::string shown = WithoutMarks(text, &underlined);
  pango_layout_set_text(layout, shown.c_str(), static_cast<int>(shown.size()));
  if (underlined < 0) return;
  PangoAttrList* attributes = pango_attr_list_new();
  PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
  // Pango counts attribute ranges in bytes with the end exclusive, so a three-byte character at
  // offset 3 needs 3 to 6.
  underline->start_index = static_cast<guint>(underlined);
  underline->end_index =
      static_cast<guint>(g_utf8_next_char(shown.c_str() + underlined) - shown.c_str());
  // The list takes over the attribute and the layout keeps its own reference to the list, so only
  // the list is released here.
  pango_attr_list_insert(attributes, underline);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
}

}  // namespace

namespace SkinText {

std::string ShownText(const std::string& text) {
  int underlined = -1;
  return WithoutMarks(text, &underlined);
}

CFont MakeFont(const std::string& description) { return CFont(pango_font_description_from_string(description.c_str())); }

CPoint Extent(const PangoFontDescription* font, const std::string& text) {
  PangoFontMap* fontMap = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(fontMap);
  PangoLayout* layout = NewLayout(context, font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  g_object_unref(context);
  return CPoint{width, height};
}

void Draw(cairo_t* cr, const PangoFontDescription* font, const std::string& text, int x, int y, int width,
          CColor color, Look look) {
  if (text.empty() || width <= 0) return;
  PangoContext* context = pango_cairo_create_context(cr);
  PangoLayout* layout = NewLayout(context, font);
  SetMnemonicText(layout, text);
  // Pango takes the width in its own units, PANGO_SCALE to a pixel.
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  const CCairoSaveGuard saved(cr);
  if (look == Look::Embossed) {
    SetSourceColor(cr, Rgb(255, 255, 255));
    cairo_move_to(cr, x + 1, y + 1);
    pango_cairo_show_layout(cr, layout);
    SetSourceColor(cr, Rgb(160, 160, 160));
  } else {
    SetSourceColor(cr, color);
  }
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  g_object_unref(context);
}

}  // namespace SkinText
