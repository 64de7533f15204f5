// The program's web process extension, loaded by the web engine into every
// web process of the program. It publishes window.external in every frame
// whose document comes from a trusted origin, and reports the gestures of
// the person using the page.

#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "GestureReporter.h"
#include "MessageNames.h"
#include "PageForwarder.h"
#include "PageProfile.h"
#include "ScriptBridge.h"
#include "TrustedOrigins.h"

namespace {

struct ExtensionState {
  WebKitWebExtension* extension = nullptr;
  // The program's own script world: what it reads there, no script of a
  // page can change.
  WebKitScriptWorld* chromeWorld = nullptr;
  CTrustedOrigins trustedOrigins;
  std::unique_ptr<CPageProfile> profile;
  CBridgeStores stores;
};

ExtensionState& State() {
  static ExtensionState state;
  return state;
}

// The serialised security origin of the frame's new document, read in the
// program's own script world, where no script of the page can change what
// it reads: "null" for an opaque origin (a sandboxed frame, a data:
// document).
std::string DocumentOrigin(WebKitFrame* frame) {
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, State().chromeWorld);
  if (!context) return {};
  g_autoptr(JSCValue) value = jsc_context_evaluate(context, "self.origin", -1);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    g_warning("Cannot read a frame's origin: %s", jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
    return {};
  }
  if (!value || !jsc_value_is_string(value)) return {};
  g_autofree char* text = jsc_value_to_string(value);
  return text;
}

// A document is trusted when both its address and its security origin are:
// a sandboxed frame that loads a trusted address has an opaque origin, and
// frames that inherit a trusted origin (about:blank, srcdoc) have no
// trusted address of their own.
bool IsTrusted(WebKitFrame* frame) {
  const char* uri = webkit_frame_get_uri(frame);
  return uri && State().trustedOrigins.Contains(uri) && State().trustedOrigins.ContainsOrigin(DocumentOrigin(frame));
}

void PublishExternal(WebKitWebPage* page, WebKitFrame* frame) {
  if (!IsTrusted(frame)) return;
  g_autoptr(JSCContext) context = webkit_frame_get_js_context(frame);
  g_autoptr(JSCValue) external =
      CreateExternalObject(context, std::make_shared<CPageForwarder>(State().extension, page), State().stores);
  g_autoptr(JSCValue) window = jsc_context_get_global_object(context);
  jsc_value_object_define_property_data(window, "external", JSC_VALUE_PROPERTY_CONFIGURABLE, external);
}

// A frame may open addresses in the default browser when it is the page's
// own: the top-level document, a frame of its origin, or a trusted one. A
// frame of another origin (an advertisement) may not.
bool MayOpenAddresses(WebKitWebPage* page, WebKitFrame* frame) {
  if (webkit_frame_is_main_frame(frame) || IsTrusted(frame)) return true;
  const char* pageUri = webkit_web_page_get_uri(page);
  const std::optional<std::string> pageOrigin = pageUri ? CTrustedOrigins::OriginOf(pageUri) : std::nullopt;
  return pageOrigin && CTrustedOrigins::OriginOf(DocumentOrigin(frame)) == pageOrigin;
}

// Runs for every new document of every frame, before any of its scripts.
void OnWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  PublishExternal(page, frame);
  ReportGestures(State().extension, page, frame, State().chromeWorld, MayOpenAddresses(page, frame));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* userData) {
  ExtensionState& state = State();
  state.extension = extension;
  std::vector<std::string> origins;
  std::string profilePath;
  std::string profileSocket;
  auto* data = const_cast<GVariant*>(userData);
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE(ExtensionData::kFormat))) {
    GVariantIter* iter = nullptr;
    const char* profile = nullptr;
    const char* privateIni = nullptr;
    const char* socket = nullptr;
    g_variant_get(data, ExtensionData::kFormat, &iter, &profile, &privateIni, &socket);
    const char* origin = nullptr;
    while (g_variant_iter_next(iter, "&s", &origin)) origins.emplace_back(origin);
    g_variant_iter_free(iter);
    profilePath = profile;
    profileSocket = socket;
    state.stores.privateIniPath = privateIni;
  } else {
    g_warning("The program gave no start data: no frame gets window.external");
  }
  state.trustedOrigins = CTrustedOrigins(origins);
  state.profile = std::make_unique<CPageProfile>(profilePath, profileSocket);
  state.stores.profile = state.profile.get();
  state.chromeWorld = webkit_script_world_new_with_name("orvane-chrome");
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
  g_debug("Web extension ready in web process %d, %zu trusted origins", static_cast<int>(getpid()), origins.size());
}
