#include "GestureReporter.h"

#include "MessageNames.h"

namespace {

struct CReportTarget {
  WebKitWebExtension* extension;  // Lives as long as the web process.
  // By id: the page may go while its frames' timers run.
  guint64 pageId;
};

// Called by the watch with whether the frame may open addresses.
void OnGesture(gboolean handled, gpointer data) {
  const auto* target = static_cast<const CReportTarget*>(data);
  WebKitWebPage* page = webkit_web_extension_get_page(target->extension, target->pageId);
  if (!page) return;
  const char* name = handled ? MessageNames::kGestureHandled : MessageNames::kGestureRefused;
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, nullptr), nullptr, nullptr, nullptr);
}

// The events a press or a release is dispatched as, watched before the
// page's own listeners; the events of one press or release share its time
// stamp, and are reported once. A frame that may open nothing reports at
// once. The report of one that may waits for the end of the task that
// dispatches them (a timer queued first runs first): every handler of
// them has run by then, and none of the page's timers.
constexpr const char* kWatch =
    "(report, mayOpen) => {"
    "  let last = -1;"
    "  const onGesture = event => {"
    "    if (!event.isTrusted || event.timeStamp === last) return;"
    "    last = event.timeStamp;"
    "    if (!mayOpen) return report(false);"
    "    setTimeout(() => report(true), 0);"
    "  };"
    "  for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click', 'auxclick', 'dblclick',"
    "                      'contextmenu', 'keydown', 'keypress', 'keyup'])"
    "    addEventListener(type, onGesture, true);"
    "}";

}  // namespace

void ReportGestures(WebKitWebExtension* extension, WebKitWebPage* page, WebKitFrame* frame, WebKitScriptWorld* world,
                    bool mayOpen) {
  g_autoptr(JSCContext) context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (!context) return;
  auto* target = new CReportTarget{extension, webkit_web_page_get_id(page)};
  g_autoptr(JSCValue) report = jsc_value_new_function(
      context, "report", G_CALLBACK(OnGesture), target,
      [](gpointer data) { delete static_cast<CReportTarget*>(data); }, G_TYPE_NONE, 1, G_TYPE_BOOLEAN);
  g_autoptr(JSCValue) watch = jsc_context_evaluate(context, kWatch, -1);
  g_autoptr(JSCValue) result =
      watch ? jsc_value_function_call(watch, JSC_TYPE_VALUE, report, G_TYPE_BOOLEAN, mayOpen, G_TYPE_NONE) : nullptr;
  if (JSCException* exception = jsc_context_get_exception(context)) {
    g_warning("Cannot watch a frame's gestures: %s", jsc_exception_get_message(exception));
    jsc_context_clear_exception(context);
  }
}
