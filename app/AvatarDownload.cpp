#include "AvatarDownload.h"

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <cstring>

#include "Address.h"
#include "GLibPtr.h"

namespace AvatarDownload {

namespace {

constexpr gsize kChunk = 1024;
constexpr guint kTimeoutSeconds = 60;

// Copies the body into fd; false on a read or write error, a cancellation,
// or a body larger than kLargest.
bool CopyBody(GInputStream* body, int fd, GCancellable* cancellable) {
  char buffer[kChunk];
  gsize total = 0;
  for (;;) {
    GError* error = nullptr;
    const gssize read = g_input_stream_read(body, buffer, sizeof buffer, cancellable, &error);
    if (read < 0) {
      g_debug("Avatar download: %s", error->message);
      g_error_free(error);
      return false;
    }
    if (read == 0) return true;
    total += static_cast<gsize>(read);
    if (total > kLargest) {
      g_debug("Avatar download: the body is larger than any avatar");
      return false;
    }
    for (gssize written = 0; written < read;) {
      const ssize_t n = write(fd, buffer + written, static_cast<size_t>(read - written));
      if (n < 0) return false;
      written += n;
    }
  }
}

}  // namespace

std::optional<std::string> DownloadUrlToFile(const std::string& url, const std::string& folder,
                                             GCancellable* cancellable) {
  if (!Address::IsWebAddress(url)) return std::nullopt;
  SoupMessage* message = soup_message_new(SOUP_METHOD_GET, url.c_str());
  if (!message) return std::nullopt;
  // The session resolves proxies as the system is set up.
  SoupSession* session = soup_session_new_with_options("user-agent", "Orvane", "timeout", kTimeoutSeconds, nullptr);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  soup_message_headers_replace(headers, "Pragma", "no-cache");

  std::optional<std::string> result;
  GError* error = nullptr;
  GInputStream* body = soup_session_send(session, message, cancellable, &error);
  const guint status = soup_message_get_status(message);
  if (!body) {
    g_debug("Avatar download of %s failed: %s", url.c_str(), error->message);
    g_error_free(error);
  } else if (status < 200 || status > 299) {
    g_debug("Avatar download of %s failed: HTTP %u", url.c_str(), status);
  } else {
    std::string path = TakeGString(g_build_filename(folder.c_str(), "head.ic.XXXXXX", nullptr));
    const int fd = g_mkstemp(path.data());
    if (fd >= 0) {
      const bool copied = CopyBody(body, fd, cancellable);
      const bool closed = close(fd) == 0;
      if (copied && closed) {
        result = path;
      } else {
        g_remove(path.c_str());
      }
    }
  }
  if (body) g_object_unref(body);
  g_object_unref(message);
  g_object_unref(session);
  return result;
}

void RemoveLeftovers(const std::string& folder) {
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_prefix(name, "head.ic.") && strlen(name) == strlen("head.ic.XXXXXX")) {
      g_remove(TakeGString(g_build_filename(folder.c_str(), name, nullptr)).c_str());
    }
  }
  g_dir_close(dir);
}

}  // namespace AvatarDownload
