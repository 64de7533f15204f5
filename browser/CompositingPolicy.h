#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "GObjectRef.h"

// Whether the engine composites pages (draws them in layers through
// OpenGL). Composited drawing pays where a GPU does the work; where OpenGL
// would draw in software (no GPU, or a software rasteriser such as
// llvmpipe), it costs every page's process far more memory and processor
// time than drawing the page directly, so there it is turned off. Where a
// GPU draws, the engine keeps its own default. The environment variable
// ORVANE_COMPOSITING=on or =off forces either way; the choice and its
// reason are logged at debug level.
class CCompositingPolicy {
 public:
  static constexpr const char* kVariable = "ORVANE_COMPOSITING";

  enum class Forced { No, On, Off };
  // What a value of the variable asks for: "on" or "off" (in any case);
  // unset, empty or "auto" forces nothing. Any other value forces nothing
  // and is warned about.
  static Forced ForcedBy(const char* value);

  // Sets the acceleration policy of settings, which every page shares:
  // at once when it is forced or the machine has no GPU device; else the
  // GL driver is asked on a worker thread, and the engine's default stays
  // until it answers software.
  CCompositingPolicy(WebKitSettings* settings, Forced forced);
  ~CCompositingPolicy();
  CCompositingPolicy(const CCompositingPolicy&) = delete;
  CCompositingPolicy& operator=(const CCompositingPolicy&) = delete;

 private:
  // Sets policy (none: the engine's default stays) and logs why.
  void Apply(std::optional<WebKitHardwareAccelerationPolicy> policy, const std::string& why);
  static void OnRendererKnown(GObject*, GAsyncResult* result, gpointer self);

  CGObjectRef<WebKitSettings> m_settings;
  CGObjectRef<GCancellable> m_cancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
};
