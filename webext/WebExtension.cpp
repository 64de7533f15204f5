// The program's web process extension, loaded by the web engine into every
// web process of the program. It reports each completed document (frames
// included) with its title, which the program cannot see from its own
// process.

#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include "MessageNames.h"
#include "TrustedOrigins.h"

namespace {

struct ExtensionState {
  WebKitWebExtension* extension = nullptr;
  // The program's own script world: its listeners are invisible to pages.
  WebKitScriptWorld* chromeWorld = nullptr;
  CTrustedOrigins trustedOrigins;
};

ExtensionState& State() {
  static ExtensionState state;
  return state;
}

void ReportDocumentCompleted(const char* title, gpointer pageIdPointer) {
  const auto pageId = static_cast<guint64>(GPOINTER_TO_SIZE(pageIdPointer));
  WebKitWebPage* page = webkit_web_extension_get_page(State().extension, pageId);
  if (!page) return;
  WebKitUserMessage* message =
      webkit_user_message_new(MessageNames::kDocumentCompleted, g_variant_new("(s)", title ? title : ""));
  webkit_web_page_send_message_to_view(page, message, nullptr, nullptr, nullptr);
}

// Runs for every new document of every frame, before any of its scripts.
void OnWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, State().chromeWorld);
  if (!context) return;
  JSCValue* report = jsc_value_new_function(context, nullptr, G_CALLBACK(ReportDocumentCompleted),
                                            GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr, G_TYPE_NONE,
                                            1, G_TYPE_STRING);
  JSCValue* install = jsc_context_evaluate(
      context, "(function (report) { window.addEventListener('load', function () { report(document.title); }); })",
      -1);
  JSCValue* result = jsc_value_function_call(install, JSC_TYPE_VALUE, report, G_TYPE_NONE);
  if (JSCException* exception = jsc_context_get_exception(context)) {
    g_warning("Cannot watch a frame's loading: %s", jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
  }
  if (result) g_object_unref(result);
  g_object_unref(install);
  g_object_unref(report);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                                const GVariant* userData) {
  ExtensionState& state = State();
  state.extension = extension;
  std::vector<std::string> origins;
  auto* data = const_cast<GVariant*>(userData);
  if (data && g_variant_is_of_type(data, G_VARIANT_TYPE(ExtensionData::kFormat))) {
    GVariantIter* iter = nullptr;
    g_variant_get(data, ExtensionData::kFormat, &iter);
    const char* origin = nullptr;
    while (g_variant_iter_next(iter, "&s", &origin)) origins.emplace_back(origin);
    g_variant_iter_free(iter);
  }
  state.trustedOrigins = CTrustedOrigins(origins);
  state.chromeWorld = webkit_script_world_new_with_name("orvane-chrome");
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
  g_debug("Web extension ready in web process %d, %zu trusted origins", static_cast<int>(getpid()), origins.size());
}
