/*
 * Removes chosen kinds of web data in two asynchronous steps and words the result for the user.
 * RemoveAll asks the engine for the matching records, OnFetched adds up their sizes and asks for
 * their removal, and OnRemoved reports the end. One heap-allocated Removal travels through both
 * callbacks as their user data, and each path through them ends in a single call of done. The
 * cache and cookie commands differ only in the types they pass and in how they read the result.
 */
#include "CacheCleaner.h"

#include <cinttypes>
#include <memory>
#include <cstdio>

#include "GObjectRef.h"

namespace CacheCleaner {

namespace {

constexpr auto kCacheTypes =
    WebKitWebsiteDataTypes(WEBKIT_WEBSITE_DATA_DISK_CACHE | WEBKIT_WEBSITE_DATA_MEMORY_CACHE);

struct Removal {
  WebKitWebsiteDataTypes types;
  CGObjectRef<GCancellable> cancel;
  std::function<void(std::optional<uint64_t>)> done;
  uint64_t total = 0;
};

void OnRemoved(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes the Removal back from the engine, so it is freed on both ways out, after done has run.
  std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
  GError* error = nullptr;
  if (!webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
    g_warning("Cannot remove web data: %s", error->message);
    g_error_free(error);
    removal->done(std::nullopt);
    return;
  }
  removal->done(removal->total);
}

void OnFetched(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
  GError* error = nullptr;
  GList* records = webkit_website_data_manager_fetch_finish(manager, result, &error);
  // The error is tested before the list, because a null list alone also means that nothing was
  // stored.
  if (error) {
    g_warning("Cannot list web data: %s", error->message);
    g_error_free(error);
    removal->done(std::nullopt);
    return;
  }
  // Removing an empty list is an error to the engine: nothing to do.
  if (!records) {
    removal->done(0);
    return;
  }
  for (GList* r = records; r; r = r->next) {
    // Sizes are summed before the removal, but reach the caller only if it succeeds.
    removal->total += webkit_website_data_get_size(static_cast<WebKitWebsiteData*>(r->data),
                                                   WEBKIT_WEBSITE_DATA_DISK_CACHE);
  }
  // Both values are read out before the call below: its arguments may be evaluated in any order,
  // and after release() removal is null. The raw cancel pointer stays valid, since the released
  // Removal still holds its reference.
  const WebKitWebsiteDataTypes types = removal->types;
  GCancellable* cancel = removal->cancel.get();
  webkit_website_data_manager_remove(manager, types, records, cancel, OnRemoved, removal.release());
  g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

void RemoveAll(WebKitWebsiteDataManager* data, WebKitWebsiteDataTypes types, GCancellable* cancel,
               std::function<void(std::optional<uint64_t>)> done) {
  auto* removal = new Removal{types, CGObjectRef<GCancellable>::Retain(cancel), std::move(done)};
  webkit_website_data_manager_fetch(data, types, cancel, OnFetched, removal);
}

}  // namespace

void ClearUrlCache(WebKitWebsiteDataManager* data, GCancellable* cancel,
                   std::function<void(std::optional<uint64_t> freed)> done) {
  RemoveAll(data, kCacheTypes, cancel, std::move(done));
}

void ClearCookies(WebKitWebsiteDataManager* data, GCancellable* cancel, std::function<void(bool cleared)> done) {
  // Only success matters here: with no cookies stored the result is 0, which still has a value and
  // so reports true.
  RemoveAll(data, WEBKIT_WEBSITE_DATA_COOKIES, cancel,
            [done = std::move(done)](std::optional<uint64_t> freed) { done(freed.has_value()); });
}

std::string FormatFreedSize(uint64_t n) {
  constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  char text[96];
  // The whole units and two decimals of the rest, both truncated:
  // 1.5 GiB reads 1.50G, 1 GiB and 5 MiB 1.00G.
  auto decimal = [&text](const char* unitText, uint64_t bytes, uint64_t unit) {
    // For 2.25 MiB the remainder is 262144 bytes, and 262144 * 100 / 1048576 gives 25. Multiplying
    // first keeps the fraction, and with a remainder below 1 GiB it cannot overflow 64 bits.
    const uint64_t hundredths = bytes % unit * 100 / unit;
    std::snprintf(text, sizeof text, "清除了%" PRIu64 ".%02" PRIu64 "%s缓存", bytes / unit, hundredths, unitText);
  };
  if (n == 0) return "清除缓存完成！";
  // The comparisons are strict, so a size of exactly one unit is shown in the next smaller one:
  // 1048576 bytes read 1024K.
  if (n > kGiB) {
    decimal("G", n, kGiB);
  } else if (n > kMiB) {
    decimal("M", n, kMiB);
  } else if (n > kKiB) {
    std::snprintf(text, sizeof text, "清除了%" PRIu64 "K缓存", n / kKiB);
  } else {
    std::snprintf(text, sizeof text, "清除了%" PRIu64 "字节缓存", n);
  }
  return text;
}

}  // namespace CacheCleaner
