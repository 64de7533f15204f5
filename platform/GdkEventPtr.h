#pragma once

#include <gdk/gdk.h>

#include <memory>

// An owned copy of a GDK event (gdk_event_copy), freed with it.
struct CGdkEventDeleter {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using CGdkEventPtr = std::unique_ptr<GdkEvent, CGdkEventDeleter>;

inline CGdkEventPtr CopyEvent(const GdkEvent* event) {
  return CGdkEventPtr(event ? gdk_event_copy(event) : nullptr);
}
