/*
 * Settles whether the shared WebKitSettings allow accelerated drawing, trying the cheapest
 * evidence first: a forced choice, then the absence of a GPU device, and only then the GL driver's
 * own answer. That last question runs as a GTask on a worker thread, and its result comes back to
 * OnRendererKnown in the main context the constructor ran in, so the worker never touches the
 * settings. Every outcome ends in Apply, and m_cancel ties the pending task to the policy's
 * lifetime.
 */
#include "CompositingPolicy.h"

#include <gio/gio.h>

#include "GLibPtr.h"
#include "GraphicsProbe.h"

CCompositingPolicy::Forced CCompositingPolicy::ForcedBy(const char* value) {
  if (!value || !*value || g_ascii_strcasecmp(value, "auto") == 0) return Forced::No;
  if (g_ascii_strcasecmp(value, "on") == 0) return Forced::On;
  if (g_ascii_strcasecmp(value, "off") == 0) return Forced::Off;
  g_warning("%s=%s is neither on, off nor auto: ignored", kVariable, value);
  return Forced::No;
}

CCompositingPolicy::CCompositingPolicy(WebKitSettings* settings, Forced forced)
    : m_settings(CGObjectRef<WebKitSettings>::Retain(settings)) {
  switch (forced) {
    case Forced::On:
      Apply(WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS, std::string("forced by ") + kVariable);
      return;
    case Forced::Off:
      Apply(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, std::string("forced by ") + kVariable);
      return;
    case Forced::No:
      break;
  }
  if (!GraphicsProbe::HasGpuDevice()) {
    Apply(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, "the machine has no GPU device, so OpenGL would draw in software");
    return;
  }
  // Loading the GL driver takes a while: the pages start with the engine's
  // default meanwhile.
  GTask* task = g_task_new(nullptr, m_cancel.get(), OnRendererKnown, this);
  // The worker uses nothing of the policy, only a string it hands to the task, so it may still be
  // running after the policy is destroyed.
  g_task_run_in_thread(task, [](GTask* task, gpointer, gpointer, GCancellable*) {
    const std::optional<std::string> renderer = GraphicsProbe::GlRenderer();
    g_task_return_pointer(task, renderer ? g_strdup(renderer->c_str()) : nullptr, g_free);
  });
  // The running task holds its own reference until the callback has returned; this drops the
  // constructor's.
  g_object_unref(task);
}

// A GTask checks its cancellable by default when the result is fetched, so even a worker that had
// already finished yields an error, and OnRendererKnown returns before using the freed pointer.
CCompositingPolicy::~CCompositingPolicy() { g_cancellable_cancel(m_cancel.get()); }

void CCompositingPolicy::OnRendererKnown(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  // Null without an error is a valid answer (no renderer found), so the error has to be tested
  // before the pointer.
  CGCharPtr renderer(static_cast<char*>(g_task_propagate_pointer(G_TASK(result), &error)));
  if (error) {
    // Cancelled: the policy has gone, and data with it.
    g_error_free(error);
    return;
  }
  auto* self = static_cast<CCompositingPolicy*>(data);
  if (!renderer) {
    self->Apply(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, "no OpenGL context can be made");
  } else if (GraphicsProbe::IsSoftwareRenderer(renderer.get())) {
    self->Apply(WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, std::string("OpenGL draws in software (") + renderer.get() + ")");
  } else {
    // The engine's default stands.
    self->Apply(std::nullopt, std::string("OpenGL draws on the GPU (") + renderer.get() + ")");
  }
}

void CCompositingPolicy::Apply(std::optional<WebKitHardwareAccelerationPolicy> policy, const std::string& why) {
  if (policy) webkit_settings_set_hardware_acceleration_policy(m_settings.get(), *policy);
  // Reads the policy back rather than using the argument, so the log is also right when the
  // engine's default was left in place.
  const bool composited = webkit_settings_get_hardware_acceleration_policy(m_settings.get()) !=
                          WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  g_debug("Pages are drawn %s: %s", composited ? "composited" : "uncomposited", why.c_str());
}
