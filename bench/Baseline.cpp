// The floor the benchmarks compare Orvane with: one window with web views
// and nothing else, loading the same pages with the same web data settings,
// the first page shown and the others behind it.
//   orvane-bench-baseline URL [URL...]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  g_setenv("GDK_BACKEND", "x11", TRUE);
  gtk_init(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s URL [URL...]\n", argv[0]);
    return 2;
  }
  // The same web data settings as the program: folders of its own under the
  // XDG folders, cookies on disk, the browser cache model.
  char* data = g_build_filename(g_get_user_data_dir(), "orvane-baseline", nullptr);
  char* cache = g_build_filename(g_get_user_cache_dir(), "orvane-baseline", nullptr);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, nullptr);
  char* cookies = g_build_filename(data, "cookies.sqlite", nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies,
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1028, 898);
  GtkWidget* stack = gtk_stack_new();
  gtk_container_add(GTK_CONTAINER(window), stack);
  for (int i = 1; i < argc; ++i) {
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    gtk_stack_add_named(GTK_STACK(stack), view, std::to_string(i).c_str());
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[i]);
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  g_free(cookies);
  g_free(cache);
  g_free(data);
  return 0;
}
