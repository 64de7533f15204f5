#include "CacheCleaner.h"

#include <cinttypes>
#include <memory>
#include <cstdio>

namespace CacheCleaner {

namespace {

constexpr auto kCacheTypes =
    WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE);

struct Removal {
  WebKitWebsiteDataTypes types;
  std::function<void(uint64_t)> done;
  uint64_t total = 0;
};

void OnRemoved(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
  GError* error = nullptr;
  if (!webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
    g_warning("Cannot remove web data: %s", error->message);
    g_error_free(error);
  }
  removal->done(removal->total);
}

void OnFetched(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
  GError* error = nullptr;
  GList* records = webkit_website_data_manager_fetch_finish(manager, result, &error);
  if (error) {
    g_warning("Cannot list web data: %s", error->message);
    g_error_free(error);
  }
  // Removing an empty list is an error to the engine: nothing to do.
  if (!records) {
    removal->done(0);
    return;
  }
  for (GList* r = records; r; r = r->next) {
    removal->total += webkit_website_data_get_size(static_cast<WebKitWebsiteData*>(r->data),
                                                   WEBKIT_WEBSITE_DATA_DISK_CACHE);
  }
  const WebKitWebsiteDataTypes types = removal->types;
  webkit_website_data_manager_remove(manager, types, records, nullptr, OnRemoved, removal.release());
  g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

void RemoveAll(WebKitWebsiteDataManager* data, WebKitWebsiteDataTypes types, std::function<void(uint64_t)> done) {
  webkit_website_data_manager_fetch(data, types, nullptr, OnFetched, new Removal{types, std::move(done)});
}

}  // namespace

void ClearUrlCache(WebKitWebsiteDataManager* data, std::function<void(uint64_t freed)> done) {
  RemoveAll(data, kCacheTypes, std::move(done));
}

void ClearCookies(WebKitWebsiteDataManager* data, std::function<void()> done) {
  RemoveAll(data, WEBKIT_WEBSITE_DATA_COOKIES, [done = std::move(done)](uint64_t) { done(); });
}

std::string FormatFreedSize(uint64_t n) {
  constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  char text[96];
  // Each figure is printed as the signed 32-bit number the message has
  // always shown.
  auto i32 = [](uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
  if (n == 0) return "清除缓存完成！";
  if (n > kGiB) {
    std::snprintf(text, sizeof text, "清除了%d.%dG缓存", i32(n / kGiB), i32((n / kMiB) % 1024));
  } else if (n > kMiB) {
    std::snprintf(text, sizeof text, "清除了%d.%dM缓存", i32(n / kMiB), i32((n / kKiB) % 1024));
  } else if (n > kKiB) {
    std::snprintf(text, sizeof text, "清除了%dK缓存", i32(n / kKiB));
  } else {
    std::snprintf(text, sizeof text, "清除了%d字节缓存", i32(n));
  }
  return text;
}

}  // namespace CacheCleaner
