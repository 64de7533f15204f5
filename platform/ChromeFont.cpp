/*
 * Styles each widget on the default screen with one CSS rule that names the given family first and
 * sans-serif as the fallback.
 */
#include "ChromeFont.h"

#include <gtk/gtk.h>

#include <string>

#include "GObjectRef.h"

namespace ChromeFont {

void Install(const char* family) {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  auto provider = CGObjectRef<GtkCssProvider>::Adopt(gtk_css_provider_new());
  const std::string css = std::string("* { font-family: \"") + family + "\", sans-serif; }";
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  // The screen takes its own reference to the provider, so the style stays in force after ours is
  // dropped.
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace ChromeFont
