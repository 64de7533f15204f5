#pragma once

#include <functional>
#include <string>

// The name a page's download is offered under. A server's suggested name is
// only a suggestion: it may try to climb out of the folder ("../../x"), hide
// the file (".bashrc"), or carry characters that make a name lie about
// itself (control characters, bidirectional overrides). What is left is a
// plain name inside the folder, never one that is there already.
namespace DownloadName {

// The name given to a download whose suggestion leaves nothing.
inline constexpr const char* kFallback = "下载";

// suggested made safe: its last path component (after '/' or '\'), valid
// UTF-8, without control or format characters, without leading dots or
// white space or trailing white space, at most 255 bytes (the extension
// kept); kFallback when nothing is left.
std::string Safe(const std::string& suggested);

// name, or the first of "stem (1).ext", "stem (2).ext", ... for which
// exists answers false.
std::string Free(const std::string& name, const std::function<bool(const std::string&)>& exists);

}  // namespace DownloadName
