// The program's web process extension, loaded by the web engine into every
// web process of the program. It publishes window.external in every frame
// whose document comes from a trusted origin.

#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "MessageNames.h"
#include "ProfileStore.h"
#include "ScriptBridge.h"
#include "TrustedOrigins.h"

namespace {

struct ExtensionState {
  WebKitWebExtension* extension = nullptr;
  CTrustedOrigins trustedOrigins;
  std::unique_ptr<CProfileStore> profile;
  CBridgeStores stores;
};

ExtensionState& State() {
  static ExtensionState state;
  return state;
}

void SendToView(guint64 pageId, const char* name, GVariant* parameters) {
  WebKitWebPage* page = webkit_web_extension_get_page(State().extension, pageId);
  if (!page) {
    if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
    return;
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr, nullptr, nullptr);
}

GVariant* MaybeString(const std::optional<std::string>& value) {
  return g_variant_new_maybe(G_VARIANT_TYPE_STRING, value ? g_variant_new_string(value->c_str()) : nullptr);
}

// Hands the forwarding methods to the program as messages of the page's
// view; messages of one page arrive in the order they were sent.
class CPageForwarder : public IBridgeForwarder {
 public:
  explicit CPageForwarder(guint64 pageId) : m_pageId(pageId) {}

  void OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
               const std::optional<std::string>& avatarUrl) override {
    GVariant* items[] = {MaybeString(userId), MaybeString(displayName), MaybeString(avatarUrl)};
    SendToView(m_pageId, MessageNames::kLogin, g_variant_new_tuple(items, 3));
  }
  void OnLogout() override { SendToView(m_pageId, MessageNames::kLogout, nullptr); }
  void OnOpenNewGame(const std::optional<std::string>& address) override {
    GVariant* items[] = {MaybeString(address)};
    SendToView(m_pageId, MessageNames::kOpenGame, g_variant_new_tuple(items, 1));
  }

 private:
  const guint64 m_pageId;
};

void PublishExternal(WebKitWebPage* page, WebKitFrame* frame) {
  const char* uri = webkit_frame_get_uri(frame);
  if (!uri || !State().trustedOrigins.Contains(uri)) return;
  JSCContext* context = webkit_frame_get_js_context(frame);
  JSCValue* external = CreateExternalObject(
      context, std::make_shared<CPageForwarder>(webkit_web_page_get_id(page)), State().stores);
  JSCValue* window = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(window, "external", JSC_VALUE_PROPERTY_CONFIGURABLE, external);
  g_object_unref(window);
  g_object_unref(external);
  g_object_unref(context);
}

// Runs for every new document of every frame, before any of its scripts.
void OnWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  PublishExternal(page, frame);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* userData) {
  ExtensionState& state = State();
  state.extension = extension;
  std::vector<std::string> origins;
  std::string profilePath;
  auto* data = const_cast<GVariant*>(userData);
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE(ExtensionData::kFormat))) {
    GVariantIter* iter = nullptr;
    const char* profile = nullptr;
    const char* privateIni = nullptr;
    g_variant_get(data, ExtensionData::kFormat, &iter, &profile, &privateIni);
    const char* origin = nullptr;
    while (g_variant_iter_next(iter, "&s", &origin)) origins.emplace_back(origin);
    g_variant_iter_free(iter);
    profilePath = profile;
    state.stores.privateIniPath = privateIni;
  } else {
    g_warning("The program gave no start data: no frame gets window.external");
  }
  state.trustedOrigins = CTrustedOrigins(origins);
  state.profile = std::make_unique<CProfileStore>(profilePath);
  state.stores.profile = state.profile.get();
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
  g_debug("Web extension ready in web process %d, %zu trusted origins", static_cast<int>(getpid()), origins.size());
}
