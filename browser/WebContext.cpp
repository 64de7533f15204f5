#include "WebContext.h"

#include <gio/gio.h>

#include "Address.h"
#include "AppFolders.h"
#include "BuildConfig.h"
#include "GLibPtr.h"
#include "MessageNames.h"
#include "ProfileStore.h"
#include "Resources.h"

namespace {

constexpr const char* kExtensionFile = "liborvane-webext.so";

std::string BuildPath(const std::string& a, const std::string& b) {
  return TakeGString(g_build_filename(a.c_str(), b.c_str(), nullptr));
}

}  // namespace

CWebContext::CWebContext(const CTrustedOrigins& trustedOrigins, const std::string& extensionDir,
                         unsigned memoryLimitMb)
    : m_trustedOrigins(trustedOrigins) {
  const std::string dataDir = BuildPath(AppFolders::DataFolder(), "webkit");
  const std::string cacheDir = BuildPath(AppFolders::CacheFolder(), "webkit");
  AppFolders::Ensure(dataDir);
  AppFolders::Ensure(cacheDir);

  m_dataManager = CGObjectRef<WebKitWebsiteDataManager>::Adopt(
      webkit_website_data_manager_new("base-data-directory", dataDir.c_str(), "base-cache-directory",
                                      cacheDir.c_str(), nullptr));
  // A page's process that grows past the limit (by default a share of the
  // machine's memory) is ended and the page shows its notice. It is
  // measured every five seconds: a runaway page is caught within that of
  // passing the limit, long before the machine runs short, and an idle
  // page does not wake to read its own memory map every other second
  // (the larger part of the program's idle cost when it did).
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, memoryLimitMb);
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(memory, 5.0);
  m_context = CGObjectRef<WebKitWebContext>::Adopt(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", m_dataManager.get(), "memory-pressure-settings",
                   memory, nullptr)));
  webkit_memory_pressure_settings_free(memory);
  Sandbox();
  // The browser model keeps the disk cache, which the cache command clears.
  webkit_web_context_set_cache_model(m_context.get(), WEBKIT_CACHE_MODEL_WEB_BROWSER);

  // Without a storage file cookies live only in memory.
  WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(m_dataManager.get());
  const std::string cookieFile = BuildPath(dataDir, "cookies.sqlite");
  webkit_cookie_manager_set_persistent_storage(cookies, cookieFile.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

  webkit_web_context_set_web_extensions_directory(m_context.get(), extensionDir.c_str());
  g_signal_connect(m_context.get(), "initialize-web-extensions", G_CALLBACK(OnInitializeWebExtensions), this);

  webkit_web_context_register_uri_scheme(m_context.get(), kPortalScheme, OnPortalRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(m_context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kPortalScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPortalScheme);
  // Only the portal's own pages frame it, read its files or send a page
  // there: a page of another origin could otherwise run the portal, with
  // its script interface, under its own cover, or read what it serves.
  webkit_security_manager_register_uri_scheme_as_display_isolated(security, kPortalScheme);

  g_signal_connect(m_context.get(), "download-started", G_CALLBACK(OnDownloadStarted), this);
  g_signal_connect(m_context.get(), "initialize-notification-permissions",
                   G_CALLBACK(OnInitializeNotificationPermissions), this);

  m_settings = CGObjectRef<WebKitSettings>::Adopt(webkit_settings_new());
  // Window requests go to the default browser (see the page), and only
  // those a click or a key press made: a script on its own opens nothing.
  webkit_settings_set_javascript_can_open_windows_automatically(m_settings.get(), FALSE);
  webkit_settings_set_enable_developer_extras(m_settings.get(), FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(m_settings.get(), FALSE);
  // A page left is unloaded, never kept for going back (the program has no
  // way back): its unload handlers run, and a game saves there.
  webkit_settings_set_enable_page_cache(m_settings.get(), FALSE);
  // Uncomposited where OpenGL would draw in software, where compositing
  // costs every page's process much memory and time. Where a GPU draws, the
  // engine's default, composited, stands; this engine version then shows
  // pages from buffers it paints upside down and turns over when drawing,
  // so a part of a page that a menu or a dialog uncovers can be drawn from
  // the mirrored rows until the page itself changes. Uncomposited pages are
  // drawn from a copy kept the right way up.
  m_compositing = std::make_unique<CCompositingPolicy>(
      m_settings.get(), CCompositingPolicy::ForcedBy(g_getenv(CCompositingPolicy::kVariable)));
}

void CWebContext::Sandbox() {
  if (!WebProcessLimits::SandboxWorks()) return;
  webkit_web_context_set_sandbox_enabled(m_context.get(), TRUE);
  // The extension's stores: the profile database is read and written,
  // private.ini only read. A page's process sees each folder as it was
  // when the process started; what it cannot do there itself, the program
  // does for it through the relay's socket.
  const std::string profileFolder = TakeGString(g_path_get_dirname(CProfileStore::DefaultPath().c_str()));
  const std::string privateIniFolder = TakeGString(g_path_get_dirname(AppFolders::PrivateIniPath().c_str()));
  AddToSandbox(profileFolder, Access::ReadWrite);
  AddToSandbox(privateIniFolder, Access::ReadOnly);
  if (!m_profileRelay.Folder().empty()) AddToSandbox(m_profileRelay.Folder(), Access::ReadOnly);
}

void CWebContext::AddToSandbox(const std::string& folder, Access access) {
  // The engine takes only folders that exist when its first process starts.
  if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    g_message("%s cannot be made yet: pages reach what it holds through the program", folder.c_str());
    return;
  }
  webkit_web_context_add_path_to_sandbox(m_context.get(), folder.c_str(), access == Access::ReadOnly);
}

bool CWebContext::IsPageAddress(const std::string& address) {
  const std::string scheme = Address::SchemeOf(Address::WithDefaultScheme(address));
  return scheme == "http" || scheme == "https" || scheme == kPortalScheme;
}

CWebContext::~CWebContext() {
  g_signal_handlers_disconnect_by_data(m_context.get(), this);
}

void CWebContext::SetDownloadHandler(WebKitWebView* view, DownloadHandler handler) {
  if (handler) {
    m_downloadHandlers[view] = std::move(handler);
  } else {
    m_downloadHandlers.erase(view);
  }
}

void CWebContext::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* self = static_cast<CWebContext*>(data);
  const auto handler = self->m_downloadHandlers.find(webkit_download_get_web_view(download));
  if (handler == self->m_downloadHandlers.end()) {
    // Left alone, the engine would save it on its own.
    g_message("A download of no page was refused");
    webkit_download_cancel(download);
    return;
  }
  handler->second(download);
}

// A page sees the answers its site gave in earlier runs at once, as
// Notification.permission.
void CWebContext::OnInitializeNotificationPermissions(WebKitWebContext* context, gpointer data) {
  GList* allowed = nullptr;
  GList* denied = nullptr;
  for (const auto& [site, answer] : static_cast<CWebContext*>(data)->m_notificationPermission.All()) {
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(site.c_str());
    if (answer) {
      allowed = g_list_prepend(allowed, origin);
    } else {
      denied = g_list_prepend(denied, origin);
    }
  }
  webkit_web_context_initialize_notification_permissions(context, allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void CWebContext::OnInitializeWebExtensions(WebKitWebContext* context, gpointer self) {
  CWebContext& owner = *static_cast<CWebContext*>(self);
  owner.m_profileRelay.Start();
  const CTrustedOrigins& origins = owner.m_trustedOrigins;
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
  for (const std::string& origin : origins.Entries()) g_variant_builder_add(&list, "s", origin.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new(ExtensionData::kFormat, &list, CProfileStore::DefaultPath().c_str(),
                             AppFolders::PrivateIniPath().c_str(),
                             owner.m_profileRelay.SocketPath().c_str()));
}

void CWebContext::OnPortalRequest(WebKitURISchemeRequest* request, gpointer) {
  // The portal serves the pages that show it: a page of another origin
  // (whose own tab would be the requester) cannot read its files, with a
  // synchronous request either.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* shown = view ? webkit_web_view_get_uri(view) : nullptr;
  if (!shown || Address::SchemeOf(shown) != kPortalScheme) {
    g_message("Refused \"%s\" to a page of \"%s\"", webkit_uri_scheme_request_get_uri(request), shown ? shown : "");
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "Not a page of the portal");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // orvane://portal/<path> is the file <path> of the portal folder in the
  // resource bundle. The path is only ever a lookup key in that bundle.
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  GBytes* bytes = nullptr;
  std::string path;
  if (uri && g_strcmp0(g_uri_get_host(uri), "portal") == 0) {
    path = g_uri_get_path(uri);
    if (path.empty() || path == "/") path = "/index.html";
    if (path.find("/..") == std::string::npos) bytes = Resources::Lookup(Resources::kPortalPrefix + path);
  }
  if (uri) g_uri_unref(uri);
  if (!bytes) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No such page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  gsize size = 0;
  const void* data = g_bytes_get_data(bytes, &size);
  CGCharPtr contentType(g_content_type_guess(path.c_str(), static_cast<const guchar*>(data), size, nullptr));
  CGCharPtr mime(g_content_type_get_mime_type(contentType.get()));
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size),
                                   mime ? mime.get() : "application/octet-stream");
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::string CWebContext::LocateExtensionDir() {
  CGCharPtr exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe) return {};
  CGCharPtr exeDir(g_path_get_dirname(exe.get()));
  const std::string beside = BuildPath(exeDir.get(), BuildConfig::kWebExtensionDirName);
  if (g_file_test(BuildPath(beside, kExtensionFile).c_str(), G_FILE_TEST_EXISTS)) return beside;
  const std::string installed = BuildPath(exeDir.get(), BuildConfig::kInstalledWebExtensionDir);
  if (g_file_test(BuildPath(installed, kExtensionFile).c_str(), G_FILE_TEST_EXISTS)) return installed;
  g_warning("The web extension was found neither in %s nor in %s", beside.c_str(), installed.c_str());
  return installed;
}
