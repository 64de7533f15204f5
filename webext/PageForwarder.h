#pragma once

#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "ScriptBridge.h"

// Hands the forwarding methods to the program as user messages of the
// page's view; messages of one page arrive in the order they were sent. The
// program answers each message once it has acted on it. While
// kMaxUnanswered messages of a page are still unanswered, further calls of
// that page are refused: a page that calls faster than the program acts
// cannot pile up work for it.
class CPageForwarder : public IBridgeForwarder {
 public:
  static constexpr unsigned kMaxUnanswered = 8;

  CPageForwarder(WebKitWebExtension* extension, WebKitWebPage* page);

  bool OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
               const std::optional<std::string>& avatarUrl) override;
  bool OnLogout() override;
  bool OnOpenNewGame(const std::optional<std::string>& address) override;

 private:
  // Sends the message (parameters floating, consumed) unless too many are
  // unanswered.
  bool Send(const char* name, GVariant* parameters);

  WebKitWebExtension* const m_extension;  // Lives as long as the web process.
  // By id, not by pointer: the page may go while a frame's script runs.
  const guint64 m_pageId;
  // Shared by every frame of the page and by the answers on their way.
  const std::shared_ptr<unsigned> m_unanswered;
};
