/*
 * Builds GTK menu items whose whole face is one drawing area painted with cairo. NewItem stores
 * the command id and the label on the item as object data; when the area is drawn, OnDrawItem
 * reads them back, adds the highlight and the theme's colours, and passes it all to DrawItem.
 * DrawItem touches no widget, so it can paint an item onto any cairo context.
 */
#include "CustomMenu.h"

#include "CairoSaveGuard.h"
#include "SkinImage.h"
#include "SkinText.h"

namespace {

constexpr const char* kCommandKey = "orvane-command-id";
constexpr const char* kLabelKey = "orvane-label";

CColor ToColor(const GdkRGBA& rgba) {
  // The cast truncates, so the added 0.5 rounds to the nearest step: 0.5 gives 128. Alpha is
  // dropped.
  return Rgb(static_cast<uint8_t>(rgba.red * 255 + 0.5), static_cast<uint8_t>(rgba.green * 255 + 0.5),
             static_cast<uint8_t>(rgba.blue * 255 + 0.5));
}

CCustomMenu::CColors ThemeColors(GtkWidget* widget) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  // White and black stand when the theme does not define a name: a failed lookup leaves its output
  // alone.
  GdkRGBA menu{1, 1, 1, 1}, text{0, 0, 0, 1};
  gtk_style_context_lookup_color(style, "theme_base_color", &menu);
  gtk_style_context_lookup_color(style, "theme_text_color", &text);
  return CCustomMenu::CColors{ToColor(menu), ToColor(text)};
}

gboolean OnDrawItem(GtkWidget* cell, cairo_t* cr, gpointer item) {
  const bool selected = gtk_widget_get_state_flags(GTK_WIDGET(item)) & GTK_STATE_FLAG_PRELIGHT;
  const auto* label = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kLabelKey));
  const PangoFontDescription* font = pango_context_get_font_description(gtk_widget_get_pango_context(cell));
  CCustomMenu::DrawItem(cr, CRect{0, 0, CCustomMenu::kItemWidth, CCustomMenu::kItemHeight}, selected,
                        CCustomMenu::CommandOf(GTK_WIDGET(item)), label ? label : "", ThemeColors(cell), font);
  return TRUE;
}

// Menu items of this kind have no padding of their own: the cell is the item.
void RemovePadding(GtkWidget* item) {
  static GtkCssProvider* provider = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "menuitem.orvane-owner-drawn { padding: 0; min-height: 0; min-width: 0; }",
                                    -1, nullptr);
    return css;
  }();
  GtkStyleContext* style = gtk_widget_get_style_context(item);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(style, "orvane-owner-drawn");
}

}  // namespace

void CCustomMenu::DrawItem(cairo_t* cr, const CRect& rcItem, bool selected, int commandId, const std::string& label,
                           const CColors& colors, const PangoFontDescription* font) {
  const CCairoSaveGuard saved(cr);
  cairo_rectangle(cr, rcItem.x, rcItem.y, rcItem.width, rcItem.height);
  // cairo_paint below fills the whole clip, so this is what confines it to the cell.
  cairo_clip(cr);
  SetSourceColor(cr, selected ? kSelectedFill : colors.menu);
  cairo_paint(cr);
  SetSourceColor(cr, selected ? kSelectedBorder : colors.menu);
  cairo_set_line_width(cr, 1);
  // A line is centred on its path, so the half-unit inset lets it cover whole pixels: in a cell
  // 150 wide at x 0 the path runs from 0.5 to 149.5.
  cairo_rectangle(cr, rcItem.x + 0.5, rcItem.y + 0.5, rcItem.width - 1, rcItem.height - 1);
  cairo_stroke(cr);

  // The label starts after a margin of 5, the picture's 20 and a gap of 5, which leaves it 120 of
  // the 150.
  SkinText::Draw(cr, font, label, rcItem.x + 30, rcItem.y + 5, rcItem.Right() - (rcItem.x + 30), colors.text,
                 SkinText::Look::Normal);
  if (std::unique_ptr<CSkinImage> icon = LoadPngResource(commandId)) {
    icon->Draw(cr, CRect{rcItem.x + 5, rcItem.y + 5, 20, 20},
               CRect{0, 0, static_cast<int>(icon->Width()), static_cast<int>(icon->Height())});
  }
}

GtkWidget* CCustomMenu::NewMenu() {
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_reserve_toggle_size(GTK_MENU(menu), FALSE);
  return menu;
}

GtkWidget* CCustomMenu::NewItem(int commandId, const std::string& label) {
  GtkWidget* item = gtk_menu_item_new();
  RemovePadding(item);
  g_object_set_data(G_OBJECT(item), kCommandKey, GINT_TO_POINTER(commandId));
  // The item owns this copy of the label; g_free releases it with the item.
  g_object_set_data_full(G_OBJECT(item), kLabelKey, g_strdup(label.c_str()), g_free);
  GtkWidget* cell = gtk_drawing_area_new();
  gtk_widget_set_size_request(cell, kItemWidth, kItemHeight);
  g_signal_connect(cell, "draw", G_CALLBACK(OnDrawItem), item);
  gtk_container_add(GTK_CONTAINER(item), cell);
  gtk_widget_show_all(item);
  return item;
}

int CCustomMenu::CommandOf(GtkWidget* item) {
  // An item without the key gives null, which reads as 0.
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kCommandKey));
}
