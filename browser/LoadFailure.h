#pragma once

#include <glib.h>

#include <string>

// A top-level load that went wrong, in the words the page's notice uses.
namespace LoadFailure {

// What a page's tab reads when its page could not be loaded.
inline constexpr const char* kTabText = "无法打开页面";
// The reasons the program finds itself rather than hears from the engine.
inline constexpr const char* kUnsupportedAddress = "不支持这种地址。";
inline constexpr const char* kRefusedAddress = "不允许打开这个地址。";
inline constexpr const char* kNoResponse = "服务器没有响应。";

// Whether the engine's error ends a load as a failure to show. A load that
// was stopped, replaced by another, or turned into something other than a
// page (a download) is no failure: the page shows what it showed before.
bool IsFailure(const GError* error);

// A short reason for the user, in Chinese, for the engine's error.
std::string Reason(const GError* error);

}  // namespace LoadFailure
