/* Rewrites a PNG with an alpha channel, even where every pixel is opaque, so
 * that every skin picture carries one. Used while building.
 *   orvane-alpha-png IN OUT */
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s IN OUT\n", argv[0]);
    return 2;
  }
  GError* error = NULL;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file(argv[1], &error);
  if (!picture) {
    fprintf(stderr, "%s: %s\n", argv[1], error->message);
    return 1;
  }
  GdkPixbuf* withAlpha = gdk_pixbuf_add_alpha(picture, FALSE, 0, 0, 0);
  if (!gdk_pixbuf_save(withAlpha, argv[2], "png", &error, NULL)) {
    fprintf(stderr, "%s: %s\n", argv[2], error->message);
    return 1;
  }
  g_object_unref(withAlpha);
  g_object_unref(picture);
  return 0;
}
