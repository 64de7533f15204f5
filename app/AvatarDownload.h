#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

// Fetching a user's avatar picture, on a worker thread.
namespace AvatarDownload {

// Downloads an http or https address into a new temporary file in folder
// ("head.ic.XXXXXX"), straight from the server (never from a cache), as
// user agent "Orvane" through the system's proxy settings. The body is
// copied in chunks of up to 1024 bytes, each written at its true length.
// Gives the temporary file's path; nothing when the address is of another
// scheme, the server answers outside 200-299, the body is larger than any
// picture of an avatar (kLargest), the download is cancelled, or anything
// fails (no file is left behind then).
std::optional<std::string> DownloadUrlToFile(const std::string& url, const std::string& folder,
                                             GCancellable* cancellable);

inline constexpr gsize kLargest = 4 * 1024 * 1024;

// Removes temporary files that downloads of an earlier run left in folder.
void RemoveLeftovers(const std::string& folder);

}  // namespace AvatarDownload
