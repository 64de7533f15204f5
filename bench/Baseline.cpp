// The floor the benchmarks compare Orvane with: one window with web views
// and nothing else, loading the same pages with the same web data settings,
// the first page shown and the others behind it; Ctrl+1 to Ctrl+9 show the
// n-th of them, as a browser's tab keys do.
//   orvane-bench-baseline [--same-settings [--no-sandbox]] URL [URL...]
// With --same-settings the engine runs as Orvane sets it up: the same
// choice of compositing, the bubblewrap sandbox with as many folders added,
// the same memory limit and its polling, the same page settings, autoplay
// allowed, and a web process extension folder (empty, so no extension is
// loaded). --no-sandbox leaves the sandbox out, where bubblewrap does not
// work and Orvane runs without it too.

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "GraphicsProbe.h"

namespace {

struct Options {
  bool sameSettings = false;
  bool sandbox = true;
  int firstUrl = 1;
};

std::string Folder(const char* parent, const char* name) {
  char* path = g_build_filename(parent, name, nullptr);
  std::string folder(path);
  g_free(path);
  g_mkdir_with_parents(folder.c_str(), 0700);
  return folder;
}

// Orvane's memory limit for one web process: a quarter of the machine's
// memory, at least 1 GiB and at most 4 GiB.
unsigned MemoryLimitMb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  const std::uint64_t bytes =
      pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(bytes / 4 / (1024 * 1024), 1024, 4096));
}

// Orvane's choice of compositing: ORVANE_COMPOSITING=on or off forces it;
// else no GPU device means uncomposited at once, and with one the GL driver
// is asked on a worker thread while the pages start with the engine's
// default, which stays unless the driver draws in software.
void ChooseCompositing(WebKitSettings* settings) {
  const char* forced = g_getenv("ORVANE_COMPOSITING");
  if (forced && g_ascii_strcasecmp(forced, "on") == 0) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    return;
  }
  if ((forced && g_ascii_strcasecmp(forced, "off") == 0) || !GraphicsProbe::HasGpuDevice()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return;
  }
  GTask* task = g_task_new(
      settings, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        char* renderer = static_cast<char*>(g_task_propagate_pointer(G_TASK(result), nullptr));
        if (!renderer || GraphicsProbe::IsSoftwareRenderer(renderer)) {
          webkit_settings_set_hardware_acceleration_policy(WEBKIT_SETTINGS(source),
                                                           WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        }
        g_free(renderer);
      },
      nullptr);
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer, GCancellable*) {
    const auto renderer = GraphicsProbe::GlRenderer();
    g_task_return_pointer(task, renderer ? g_strdup(renderer->c_str()) : nullptr, g_free);
  });
  g_object_unref(task);
}

// The engine set up as Orvane sets it up, on the context and the settings
// every view shares.
void UseSameSettings(WebKitWebContext* context, WebKitSettings* settings, bool sandbox, const std::string& data) {
  if (sandbox) {
    // Orvane adds its profile's folder (read and written) and the folder
    // of its private settings file (read only).
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    const std::string profile = Folder(g_get_user_config_dir(), "orvane-baseline");
    char* documents = g_build_filename(g_get_home_dir(), "Documents", nullptr);
    const std::string privateFolder = Folder(documents, "OrvaneBaseline");
    g_free(documents);
    webkit_web_context_add_path_to_sandbox(context, profile.c_str(), FALSE);
    webkit_web_context_add_path_to_sandbox(context, privateFolder.c_str(), TRUE);
  }
  webkit_web_context_set_web_extensions_directory(context, Folder(data.c_str(), "web-extensions").c_str());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  ChooseCompositing(settings);
}

// Ctrl+1 to Ctrl+9 show the stack's n-th view, before the page sees the
// key.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer stack) {
  if (!(event->state & GDK_CONTROL_MASK) || event->keyval < GDK_KEY_1 || event->keyval > GDK_KEY_9) return FALSE;
  GList* views = gtk_container_get_children(GTK_CONTAINER(stack));
  if (GList* view = g_list_nth(views, event->keyval - GDK_KEY_1)) {
    gtk_stack_set_visible_child(GTK_STACK(stack), GTK_WIDGET(view->data));
  }
  g_list_free(views);
  return TRUE;
}

Options Parse(int argc, char** argv) {
  Options options;
  for (; options.firstUrl < argc && g_str_has_prefix(argv[options.firstUrl], "--"); ++options.firstUrl) {
    if (std::strcmp(argv[options.firstUrl], "--same-settings") == 0) {
      options.sameSettings = true;
    } else if (std::strcmp(argv[options.firstUrl], "--no-sandbox") == 0) {
      options.sandbox = false;
    } else {
      options.firstUrl = argc;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  g_setenv("GDK_BACKEND", "x11", TRUE);
  gtk_init(&argc, &argv);
  const Options options = Parse(argc, argv);
  if (options.firstUrl >= argc) {
    std::fprintf(stderr, "usage: %s [--same-settings [--no-sandbox]] URL [URL...]\n", argv[0]);
    return 2;
  }
  // The same web data settings as the program: folders of its own under the
  // XDG folders, cookies on disk, the browser cache model.
  const std::string data = Folder(g_get_user_data_dir(), "orvane-baseline");
  const std::string cache = Folder(g_get_user_cache_dir(), "orvane-baseline");
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr);
  char* cookies = g_build_filename(data.c_str(), "cookies.sqlite", nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies,
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_free(cookies);
  WebKitWebContext* context = nullptr;
  WebKitSettings* settings = nullptr;
  WebKitWebsitePolicies* policies = nullptr;
  if (options.sameSettings) {
    // Memory pressure settings are given when the context is made.
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, MemoryLimitMb());
    webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
    webkit_memory_pressure_settings_set_poll_interval(memory, 5.0);
    context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                              "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    settings = webkit_settings_new();
    policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    UseSameSettings(context, settings, options.sandbox, data);
  } else {
    context = webkit_web_context_new_with_website_data_manager(manager);
  }
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_WEB_BROWSER);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1028, 898);
  GtkWidget* stack = gtk_stack_new();
  gtk_container_add(GTK_CONTAINER(window), stack);
  for (int i = options.firstUrl; i < argc; ++i) {
    GtkWidget* view = options.sameSettings
                          ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                                    "website-policies", policies, nullptr))
                          : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    gtk_stack_add_named(GTK_STACK(stack), view, std::to_string(i).c_str());
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[i]);
  }
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), stack);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
