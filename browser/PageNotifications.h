#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>

#include "DesktopNotifications.h"
#include "GObjectRef.h"
#include "SignalConnection.h"

// The notifications of one page's view on the desktop. The page hears a
// click on one (its click event) and clicked runs; one the page closes is
// withdrawn, and so are all of them when the page goes.
class CPageNotifications {
 public:
  // desktop outlives the object.
  CPageNotifications(WebKitWebView* view, CDesktopNotifications& desktop, std::function<void()> clicked);
  ~CPageNotifications();
  CPageNotifications(const CPageNotifications&) = delete;
  CPageNotifications& operator=(const CPageNotifications&) = delete;

 private:
  struct CShown {
    CGObjectRef<WebKitNotification> notification;
    CSignalConnection closed;
  };

  void Show(WebKitNotification* notification);
  void OnClicked(WebKitNotification* notification);
  static gboolean OnShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer self);
  static void OnClosed(WebKitNotification* notification, gpointer self);

  CDesktopNotifications& m_desktop;
  const std::function<void()> m_clicked;
  std::map<CDesktopNotifications::Key, CShown> m_shown;
  CSignalConnection m_showNotification;
};
