#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Clearing the web engine's data: its caches for the cache command, its
// cookies for the cookie command. Both run asynchronously in the engine
// and report their end on the interface thread.
namespace CacheCleaner {

// Deletes every disk-cache and memory-cache record of the program's web
// data and reports the sum of the disk-cache sizes of the records deleted
// (0 for an empty cache), or nothing when the engine could not list or
// delete them. Cookies, local storage and the profile stay. cancel may be
// null; cancelled, the clearing fails.
void ClearUrlCache(WebKitWebsiteDataManager* data, GCancellable* cancel,
                   std::function<void(std::optional<uint64_t> freed)> done);

// Deletes every cookie of the program's web data; reports whether the
// engine did.
void ClearCookies(WebKitWebsiteDataManager* data, GCancellable* cancel, std::function<void(bool cleared)> done);

// The message that reports a freed size.
std::string FormatFreedSize(uint64_t freed);

}  // namespace CacheCleaner
