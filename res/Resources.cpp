#include "Resources.h"

#include "GLibPtr.h"

extern "C" void orvane_bundle_register_resource(void);

namespace {

// The bundle is registered by hand: a static library's automatic
// constructor would be dropped by the linker when nothing names it.
void EnsureRegistered() {
  static const bool registered = [] {
    orvane_bundle_register_resource();
    return true;
  }();
  (void)registered;
}

}  // namespace

namespace Resources {

std::string LoadString(int id) {
  switch (id) {
    case kIdProductName:
      return "Orvane";
    default:
      return {};
  }
}

GBytes* Lookup(const std::string& path) {
  EnsureRegistered();
  return g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
}

CGObjectRef<GdkPixbuf> AppIcon() {
  EnsureRegistered();
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource("/orvane/icons/128.png", &error);
  if (!pixbuf) {
    CGErrorPtr owner(error);
    g_warning("Application icon missing: %s", error->message);
  }
  return CGObjectRef<GdkPixbuf>::Adopt(pixbuf);
}

}  // namespace Resources
