#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CompositingPolicy.h"
#include "DesktopNotifications.h"
#include "GObjectRef.h"
#include "GameAddress.h"
#include "NotificationPermission.h"
#include "ProfileRelayServer.h"
#include "ProfileStore.h"
#include "SaveFileChooser.h"
#include "SiteZoom.h"
#include "TrustedOrigins.h"
#include "WebProcessLimits.h"

// The web engine's shared state for every page of the program: where its web
// data lives (cache, cookies, local storage, all kept on disk so a portal
// login survives a restart), the web process extension and the trusted
// origins it is told about, the demo portal's URI scheme, and the bounds of
// the web processes: a bubblewrap sandbox where it works, and a memory limit
// past which a page's process is ended.
class CWebContext {
 public:
  // Scheme of the demo portal built into the program.
  static constexpr const char* kPortalScheme = GameAddress::kPortalScheme;

  // memoryLimitMb: what one web process may take (WebProcessLimits).
  CWebContext(const CTrustedOrigins& trustedOrigins, const std::string& extensionDir,
              unsigned memoryLimitMb = WebProcessLimits::DefaultMemoryLimitMb());
  ~CWebContext();
  CWebContext(const CWebContext&) = delete;
  CWebContext& operator=(const CWebContext&) = delete;

  WebKitWebContext* Get() const { return m_context.get(); }
  WebKitWebsiteDataManager* DataManager() const { return m_dataManager.get(); }
  // Settings every page view shares.
  WebKitSettings* Settings() const { return m_settings.get(); }
  // Each site's zoom, remembered in the profile.
  CSiteZoom& SiteZoom() { return m_siteZoom; }
  // Each site's answer to whether it may show notifications, remembered in
  // the profile ...
  CNotificationPermission& NotificationPermission() { return m_notificationPermission; }
  // ... and the desktop that shows them.
  CDesktopNotifications& DesktopNotifications() { return m_desktopNotifications; }
  // What every page may do without asking: games play sound from the
  // start.
  WebKitWebsitePolicies* WebsitePolicies() const { return m_policies.get(); }
  // How long a page's load may go without an answer before it is given
  // up, and with its document shown before its tab stops reading
  // "加载中...": 30 s, shorter in tests.
  unsigned ResponseBoundMs() const { return m_responseBoundMs; }
  void SetResponseBoundMs(unsigned milliseconds) { m_responseBoundMs = milliseconds; }
  const CTrustedOrigins& TrustedOrigins() const { return m_trustedOrigins; }

  // A download goes to the page whose view started it: handler hears of
  // each download of view (an empty handler forgets the view). A download
  // no page takes is cancelled.
  using DownloadHandler = std::function<void(WebKitDownload*)>;
  void SetDownloadHandler(WebKitWebView* view, DownloadHandler handler);
  // How a download's place is chosen: the desktop's file chooser. Tests
  // answer it without a person.
  const SaveFileChooser::Ask& AskSavePath() const { return m_askSavePath; }
  void SetAskSavePath(SaveFileChooser::Ask ask) { m_askSavePath = std::move(ask); }

  // Whether the program shows address (one written without a scheme taken
  // as http) in a page: http, https and the demo portal's scheme only.
  static bool IsPageAddress(const std::string& address);

  // The folder holding the web process extension: beside the executable
  // when run from the build tree, else the installed location.
  static std::string LocateExtensionDir();

 private:
  enum class Access { ReadOnly, ReadWrite };
  void Sandbox();
  void AddToSandbox(const std::string& folder, Access access);
  static void OnInitializeWebExtensions(WebKitWebContext* context, gpointer self);
  static void OnPortalRequest(WebKitURISchemeRequest* request, gpointer self);
  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static void OnInitializeNotificationPermissions(WebKitWebContext* context, gpointer self);

  CTrustedOrigins m_trustedOrigins;
  CProfileStore m_profile{CProfileStore::DefaultPath()};
  CSiteZoom m_siteZoom{m_profile};
  // Writes and reads for the pages whose sandbox keeps them from the file.
  CProfileRelayServer m_profileRelay{CProfileStore::DefaultPath(), g_get_user_runtime_dir()};
  CNotificationPermission m_notificationPermission{m_profile};
  CDesktopNotifications m_desktopNotifications;
  CGObjectRef<WebKitWebsiteDataManager> m_dataManager;
  CGObjectRef<WebKitWebContext> m_context;
  CGObjectRef<WebKitSettings> m_settings;
  CGObjectRef<WebKitWebsitePolicies> m_policies =
      CGObjectRef<WebKitWebsitePolicies>::Adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW,
                                                                                          nullptr));
  std::unique_ptr<CCompositingPolicy> m_compositing;
  unsigned m_responseBoundMs = 30 * 1000;
  std::map<WebKitWebView*, DownloadHandler> m_downloadHandlers;
  SaveFileChooser::Ask m_askSavePath = SaveFileChooser::Show;
};
