/*
 * Passes the notifications of one web view on to the desktop and keeps a record of those shown.
 * The desktop's key leads to the engine's object, which is needed to report a click back to the
 * page. A close from the page, or the end of this object, withdraws them.
 */
#include "PageNotifications.h"

CPageNotifications::CPageNotifications(WebKitWebView* view, CDesktopNotifications& desktop,
                                       std::function<void()> clicked)
    : m_desktop(desktop),
      m_clicked(std::move(clicked)),
      m_showNotification(view, "show-notification", G_CALLBACK(OnShowNotification), this) {}

CPageNotifications::~CPageNotifications() {
  for (const auto& [key, shown] : m_shown) m_desktop.Withdraw(key);
}

// The engine asks only for sites the user allowed.
gboolean CPageNotifications::OnShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer self) {
  static_cast<CPageNotifications*>(self)->Show(notification);
  return TRUE;
}

void CPageNotifications::Show(WebKitNotification* notification) {
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  const CDesktopNotifications::Key key =
      m_desktop.Show(title ? title : "", body ? body : "", [this, notification] { OnClicked(notification); });
  // A null key leaves nothing to track or withdraw later.
  if (!key) return;
  // The reference keeps the notification alive for the click callback, which holds only a bare
  // pointer.
  m_shown[key] = CShown{CGObjectRef<WebKitNotification>::Retain(notification),
                        CSignalConnection(notification, "closed", G_CALLBACK(OnClosed), this)};
}

void CPageNotifications::OnClicked(WebKitNotification* notification) {
  webkit_notification_clicked(notification);
  m_clicked();
}

// The page closed it, or replaced it by one with the same tag.
void CPageNotifications::OnClosed(WebKitNotification* notification, gpointer data) {
  auto* self = static_cast<CPageNotifications*>(data);
  // The map is ordered by desktop key, so the engine's object has to be searched for.
  for (auto it = self->m_shown.begin(); it != self->m_shown.end(); ++it) {
    if (it->second.notification.get() != notification) continue;
    self->m_desktop.Withdraw(it->first);
    self->m_shown.erase(it);
    return;
  }
}
