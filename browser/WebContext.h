#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "GObjectRef.h"
#include "GameAddress.h"
#include "TrustedOrigins.h"

// The web engine's shared state for every page of the program: where its web
// data lives (cache, cookies, local storage, all kept on disk so a portal
// login survives a restart), the web process extension and the trusted
// origins it is told about, and the demo portal's URI scheme.
class CWebContext {
 public:
  // Scheme of the demo portal built into the program.
  static constexpr const char* kPortalScheme = GameAddress::kPortalScheme;

  CWebContext(const CTrustedOrigins& trustedOrigins, const std::string& extensionDir);
  ~CWebContext();
  CWebContext(const CWebContext&) = delete;
  CWebContext& operator=(const CWebContext&) = delete;

  WebKitWebContext* Get() const { return m_context.get(); }
  WebKitWebsiteDataManager* DataManager() const { return m_dataManager.get(); }
  // Settings every page view shares.
  WebKitSettings* Settings() const { return m_settings.get(); }
  const CTrustedOrigins& TrustedOrigins() const { return m_trustedOrigins; }

  // The folder holding the web process extension: beside the executable
  // when run from the build tree, else the installed location.
  static std::string LocateExtensionDir();

 private:
  static void OnInitializeWebExtensions(WebKitWebContext* context, gpointer self);
  static void OnPortalRequest(WebKitURISchemeRequest* request, gpointer self);

  CTrustedOrigins m_trustedOrigins;
  CGObjectRef<WebKitWebsiteDataManager> m_dataManager;
  CGObjectRef<WebKitWebContext> m_context;
  CGObjectRef<WebKitSettings> m_settings;
};
