/*
 * Judges a load error from the engine: IsFailure tells real failures from loads that merely ended
 * early, and Reason turns an error into a sentence for the user. Reason reads the error's fields,
 * so it must not be null.
 */
#include "LoadFailure.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace LoadFailure {

bool IsFailure(const GError* error) {
  // A load that is stopped or replaced by another ends with this error.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return false;
  // Reported when a policy decision ends the load, as when a response becomes a download.
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return false;
  }
  return true;
}

std::string Reason(const GError* error) {
  if (error->domain == G_RESOLVER_ERROR) return "找不到服务器。";
  if (error->domain == G_TLS_ERROR) return "无法建立安全连接。";
  if (error->domain == G_IO_ERROR) {
    // Other I/O codes leave the switch and reach the general sentence at the end.
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED: return "服务器拒绝了连接。";
      case G_IO_ERROR_TIMED_OUT: return "服务器长时间没有响应。";
      case G_IO_ERROR_HOST_NOT_FOUND: return "找不到服务器。";
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE: return "无法连接到服务器。";
      default: break;
    }
  }
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI) ||
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL)) {
    return kUnsupportedAddress;
  }
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE)) {
    return "无法显示这种内容。";
  }
  return "网络出错，页面没有载入。";
}

}  // namespace LoadFailure
