/*
 * Publishes a tray icon over D-Bus in a chain of steps, each started only when the one before
 * succeeded: export the object, request a bus name, then hand that name to the watcher. The export
 * comes first so that the object can already answer when it is looked up under the name. A failure
 * at one of these steps logs a warning and ends the chain, leaving m_registered false. Property
 * reads and method calls from the host come in through OnGetProperty and OnMethodCall, with the
 * item as their user data.
 */
#include "StatusNotifierItem.h"

#include <unistd.h>

namespace {

constexpr const char* kInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
// Where a watcher that is handed a bus name looks for the item.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/StatusNotifierItem/Menu";
// With this flag a name that is already owned gives a refusal at once instead of a place in the
// queue, so there is no later change of owner to wait for.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;

// GDBus itself answers calls and reads that are not declared here with an error, so the handlers
// see only these names. A property's type here must match what Property returns for it.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
  </interface>
</node>)xml";

GDBusInterfaceInfo* InterfaceInfo() {
  // Parsed once and kept for the life of the process.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // The result belongs to the node, which is why the node is never freed.
  return g_dbus_node_info_lookup_interface(node, kInterface);
}

// The icon as the protocol carries it: its width, height and pixels, each
// pixel four bytes A, R, G, B (32-bit ARGB in network byte order). No icon
// gives an empty list, and the host shows its own stand-in.
GVariant* IconPixmaps(GdkPixbuf* icon) {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  if (icon) {
    const int width = gdk_pixbuf_get_width(icon), height = gdk_pixbuf_get_height(icon);
    // Rows can be padded, so each starts at y times the stride, not at y times width times
    // channels: an RGB row 5 pixels wide holds 15 bytes but may take 16.
    const int stride = gdk_pixbuf_get_rowstride(icon), channels = gdk_pixbuf_get_n_channels(icon);
    const bool alpha = gdk_pixbuf_get_has_alpha(icon);
    const guint8* pixels = gdk_pixbuf_read_pixels(icon);
    std::vector<guint8> argb;
    argb.reserve(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const guint8* p = pixels + size_t(y) * stride + size_t(x) * channels;
        // Writing byte by byte gives the same order on any machine. RGBA 10, 20, 30, 128 becomes
        // 128, 10, 20, 30; a pixel without alpha gets 255, fully opaque.
        argb.insert(argb.end(), {alpha ? p[3] : guint8(0xff), p[0], p[1], p[2]});
      }
    }
    // The new array copies the bytes, so argb may go at the end of this block.
    g_variant_builder_add(&pixmaps, "(ii@ay)", width, height,
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  }
  return g_variant_builder_end(&pixmaps);
}

std::string NewBusName() {
  static int items = 0;
  // Process 4242 names its first item org.kde.StatusNotifierItem-4242-1 and the next one ends in
  // -2, so a new item doesn't meet a name that an earlier one is still giving up.
  return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++items);
}

bool Cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

// The icon is converted once here and not kept; g_variant_ref_sink turns the floating variant into
// a reference that m_pixmaps owns for repeated reads.
CStatusNotifierItem::CStatusNotifierItem(GDBusConnection* connection, GdkPixbuf* icon, std::string title,
                                         std::vector<CTrayMenuEntry> menu, std::function<void()> activated,
                                         std::function<void(int id)> menuChosen)
    : m_connection(CGObjectRef<GDBusConnection>::Retain(connection)),
      m_busName(NewBusName()),
      m_title(std::move(title)),
      m_pixmaps(g_variant_ref_sink(IconPixmaps(icon))),
      m_activated(std::move(activated)),
      m_menu(connection, kMenuPath, std::move(menu), std::move(menuChosen)) {
  static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
  GError* error = nullptr;
  m_registration =
      g_dbus_connection_register_object(connection, kItemPath, InterfaceInfo(), &vtable, this, nullptr, &error);
  // Without the export no name is requested, and the zero m_registration makes the destructor skip
  // the release. One cause is an object already exported with this interface at the same path on
  // the connection.
  if (!m_registration) {
    CGErrorPtr owner(error);
    g_warning("The tray icon could not be exported at %s: %s", kItemPath, error->message);
    return;
  }
  g_dbus_connection_call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "RequestName", g_variant_new("(su)", m_busName.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
                         G_DBUS_CALL_FLAGS_NONE, -1, m_cancel.get(), OnNameRequested, this);
}

CStatusNotifierItem::~CStatusNotifierItem() {
  // A cancelled call still runs its callback later, when this object is gone; the callback then
  // finds the cancelled error and leaves without touching the item.
  g_cancellable_cancel(m_cancel.get());
  if (!m_registration) return;
  // The watcher drops the item when its name goes. No answer is awaited:
  // the name goes with the connection at the latest.
  g_dbus_connection_call(m_connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "ReleaseName", g_variant_new("(s)", m_busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, nullptr, nullptr);
  g_dbus_connection_unregister_object(m_connection.get(), m_registration);
}

void CStatusNotifierItem::OnNameRequested(GObject* connection, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  CGVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error));
  CGErrorPtr errorOwner(error);
  // Has to come before data is used, as the item it points to may be destroyed in this case.
  if (Cancelled(error)) return;
  auto* self = static_cast<CStatusNotifierItem*>(data);
  if (error) {
    g_warning("The tray icon could not take the bus name %s: %s", self->m_busName.c_str(), error->message);
    return;
  }
  guint32 answer = 0;
  g_variant_get(reply.get(), "(u)", &answer);
  if (answer != kPrimaryOwner) {
    g_warning("The tray icon could not take the bus name %s: it is taken", self->m_busName.c_str());
    return;
  }
  g_dbus_connection_call(self->m_connection.get(), kWatcher, "/StatusNotifierWatcher", kWatcher,
                         "RegisterStatusNotifierItem", g_variant_new("(s)", self->m_busName.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, self->m_cancel.get(), OnRegistered, self);
}

void CStatusNotifierItem::OnRegistered(GObject* connection, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  CGVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error));
  CGErrorPtr errorOwner(error);
  if (Cancelled(error)) return;
  auto* self = static_cast<CStatusNotifierItem*>(data);
  if (error) {
    g_warning("The status notifier watcher refused the tray icon %s: %s", self->m_busName.c_str(), error->message);
    return;
  }
  // Set only once the watcher has accepted the name; CTrayIcon::Shown relies on it.
  self->m_registered = true;
  g_debug("The tray icon is registered as %s", self->m_busName.c_str());
}

void CStatusNotifierItem::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                                       GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<CStatusNotifierItem*>(data);
  // The host shows the exported menu itself; other clicks do nothing.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Last: activating may end the item's owner.
  if (g_str_equal(method, "Activate")) self->m_activated();
}

GVariant* CStatusNotifierItem::OnGetProperty(GDBusConnection*, const char*, const char*, const char*,
                                             const char* property, GError**, gpointer self) {
  return static_cast<CStatusNotifierItem*>(self)->Property(property);
}

GVariant* CStatusNotifierItem::Property(const char* name) const {
  if (g_str_equal(name, "Category")) return g_variant_new_string("ApplicationStatus");
  if (g_str_equal(name, "Id")) {
    const char* program = g_get_prgname();
    return g_variant_new_string(program ? program : m_title.c_str());
  }
  if (g_str_equal(name, "Title")) return g_variant_new_string(m_title.c_str());
  if (g_str_equal(name, "Status")) return g_variant_new_string("Active");
  if (g_str_equal(name, "WindowId")) return g_variant_new_int32(0);
  if (g_str_equal(name, "IconName")) return g_variant_new_string("");
  // GDBus takes over the returned reference, so each read hands out a new one and m_pixmaps keeps
  // its own.
  if (g_str_equal(name, "IconPixmap")) return g_variant_ref(m_pixmaps.get());
  // The null stands for an empty list of pixmaps; the title goes into the tooltip's heading.
  if (g_str_equal(name, "ToolTip")) return g_variant_new("(sa(iiay)ss)", "", nullptr, m_title.c_str(), "");
  if (g_str_equal(name, "ItemIsMenu")) return g_variant_new_boolean(FALSE);
  // Menu is the one declared property left. A property added to the XML needs its own branch
  // above, or it would be answered with this path.
  return g_variant_new_object_path(m_menu.Path().c_str());
}
