/*
 * Turns each forwarding call into a user message to the page's view and holds back a page that has
 * too many unanswered. The count hangs on the page object, so forwarders made for different frames
 * of one page share it. Send raises it before a message leaves, and OnAnswered lowers it once the
 * reply or an error arrives.
 */
#include "PageForwarder.h"

#include "MessageNames.h"

namespace {

using Counter = std::shared_ptr<unsigned>;

// The count of unanswered messages of page, kept with the page.
Counter UnansweredOf(WebKitWebPage* page) {
  static const GQuark key = g_quark_from_static_string("orvane-unanswered-calls");
  auto* counter = static_cast<Counter*>(g_object_get_qdata(G_OBJECT(page), key));
  if (!counter) {
    counter = new Counter(std::make_shared<unsigned>(0));
    // The page owns this pointer, but the number itself lives on while a forwarder or a pending
    // answer shares it.
    g_object_set_qdata_full(G_OBJECT(page), key, counter, [](gpointer p) { delete static_cast<Counter*>(p); });
  }
  return *counter;
}

void OnAnswered(GObject* page, GAsyncResult* result, gpointer data) {
  // Takes back the pointer that Send allocated. A failed send also ends here, so it too gives its
  // place back.
  const std::unique_ptr<Counter> unanswered(static_cast<Counter*>(data));
  --**unanswered;
  g_autoptr(GError) error = nullptr;
  g_autoptr(WebKitUserMessage) reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error);
  if (!reply) g_debug("A forwarded call was not handled: %s", error->message);
}

GVariant* MaybeString(const std::optional<std::string>& value) {
  // The explicit type is needed because a null child carries none. A missing string thus stays
  // distinct from an empty one.
  return g_variant_new_maybe(G_VARIANT_TYPE_STRING, value ? g_variant_new_string(value->c_str()) : nullptr);
}

}  // namespace

CPageForwarder::CPageForwarder(WebKitWebExtension* extension, WebKitWebPage* page)
    : m_extension(extension), m_pageId(webkit_web_page_get_id(page)), m_unanswered(UnansweredOf(page)) {}

bool CPageForwarder::OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                             const std::optional<std::string>& avatarUrl) {
  GVariant* items[] = {MaybeString(userId), MaybeString(displayName), MaybeString(avatarUrl)};
  return Send(MessageNames::kLogin, g_variant_new_tuple(items, 3));
}

bool CPageForwarder::OnLogout() { return Send(MessageNames::kLogout, nullptr); }

bool CPageForwarder::OnOpenNewGame(const std::optional<std::string>& address) {
  GVariant* items[] = {MaybeString(address)};
  return Send(MessageNames::kOpenGame, g_variant_new_tuple(items, 1));
}

bool CPageForwarder::Send(const char* name, GVariant* parameters) {
  WebKitWebPage* page = webkit_web_extension_get_page(m_extension, m_pageId);
  // With a limit of 8, the ninth call finds 8 unanswered and is refused.
  if (!page || *m_unanswered >= kMaxUnanswered) {
    // The message is not sent: its floating parameters go with it.
    g_autoptr(GVariant) unsent = parameters ? g_variant_ref_sink(parameters) : nullptr;
    // A page that has gone has no one to tell; that is no caller's error.
    return !page;
  }
  ++*m_unanswered;
  // The answer gets its own share of the count, which may outlive this forwarder.
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr, OnAnswered,
                                       new Counter(m_unanswered));
  return true;
}
