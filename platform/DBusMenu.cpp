/*
 * Answers the D-Bus calls by which a status notifier host reads and operates a tray menu. The
 * constructor registers the object at its path, GLib then routes method calls through OnMethodCall
 * to Call and property reads to OnGetProperty, and the destructor ends the registration. Item
 * numbers are positions, so number n stands for m_entries[n - 1], and Call tests a number with
 * IsKnown before Properties or Layout may index with it. A click reaches the owner through
 * m_chosen, after the reply has been sent.
 */
#include "DBusMenu.h"

#include "GLibPtr.h"

namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";
// The menu never changes, so its layout keeps its first revision.
constexpr guint32 kRevision = 1;

// GLib checks incoming calls against these signatures before Call sees them, so the g_variant_get
// formats there must agree with the arguments declared here.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
  </interface>
</node>)xml";

GDBusInterfaceInfo* InterfaceInfo() {
  // Parsed once and kept for the life of the process.
  static GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  // The result belongs to the static node and must not be freed by the caller.
  return g_dbus_node_info_lookup_interface(node, kInterface);
}

// A label as the menu protocol reads it: there an underscore marks the
// access key, and a doubled one stands for itself.
std::string ProtocolLabel(const std::string& label) {
  std::string escaped;
  for (char c : label) {
    escaped += c;
    // "a_b" becomes "a__b", which the host shows as a_b without an access key.
    if (c == '_') escaped += c;
  }
  return escaped;
}

// A null list and a list without names both ask for everything; otherwise the name must match one
// entry exactly.
bool Wanted(const char* const* names, const char* name) {
  return !names || !*names || g_strv_contains(names, name);
}

}  // namespace

CDBusMenu::CDBusMenu(GDBusConnection* connection, std::string path, std::vector<CTrayMenuEntry> entries,
                     std::function<void(int id)> chosen)
    : m_connection(CGObjectRef<GDBusConnection>::Retain(connection)),
      m_path(std::move(path)),
      m_entries(std::move(entries)),
      m_chosen(std::move(chosen)) {
  static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
  GError* error = nullptr;
  // GLib keeps the bare this pointer as user data, so the registration must end before the object
  // does.
  m_registration =
      g_dbus_connection_register_object(connection, m_path.c_str(), InterfaceInfo(), &vtable, this, nullptr, &error);
  // After a failed export m_registration stays 0: the object lives on but receives no calls, and
  // the destructor has nothing to unregister.
  if (!m_registration) {
    CGErrorPtr owner(error);
    g_warning("The tray menu could not be exported at %s: %s", m_path.c_str(), error->message);
  }
}

CDBusMenu::~CDBusMenu() {
  if (m_registration) g_dbus_connection_unregister_object(m_connection.get(), m_registration);
}

// Returns a floating a{sv}, which the variant or builder it is put into takes over; a caller that
// keeps it must sink it, as GetProperty does. item must satisfy IsKnown, since a number other than
// 0 indexes m_entries.
GVariant* CDBusMenu::Properties(int item, const char* const* names) const {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  if (item == 0) {
    if (Wanted(names, "children-display")) {
      g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
    }
  } else if (Wanted(names, "label")) {
    const std::string label = ProtocolLabel(m_entries[item - 1].label);
    g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(label.c_str()));
  }
  return g_variant_builder_end(&properties);
}

// Only the menu itself has children, so depth 0 gives it alone, while 1 and -1 both add its items.
// With -1 the recursion passes on -2, which is still not 0, but it ends there because an item's
// number is never 0.
GVariant* CDBusMenu::Layout(int item, int depth, const char* const* names) const {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (item == 0 && depth != 0) {
    for (int child = 1; IsItem(child); ++child) {
      g_variant_builder_add(&children, "v", Layout(child, depth - 1, names));
    }
  }
  // The format takes the finished dictionary for @a{sv} and the open builder for av; g_variant_new
  // ends that builder itself.
  return g_variant_new("(i@a{sv}av)", item, Properties(item, names), &children);
}

// Each branch answers the invocation once, by value or by error, because the return functions
// consume it. GLib itself refuses method names that the introspection data lacks, so there is no
// branch for them.
void CDBusMenu::Call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
  auto unknown = [invocation](int item) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "No menu item %d",
                                          item);
  };
  if (g_str_equal(method, "GetLayout")) {
    gint32 parent = 0, depth = 0;
    char** names = nullptr;
    g_variant_get(parameters, "(ii^as)", &parent, &depth, &names);
    CGStrvPtr namesOwner(names);
    if (!IsKnown(parent)) return unknown(parent);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u@(ia{sv}av))", kRevision, Layout(parent, depth, names)));
  } else if (g_str_equal(method, "GetGroupProperties")) {
    GVariant* ids = nullptr;
    char** names = nullptr;
    g_variant_get(parameters, "(@ai^as)", &ids, &names);
    CGVariantPtr idsOwner(ids);
    CGStrvPtr namesOwner(names);
    GVariantBuilder found;
    g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
    gsize count = 0;
    // The array points into ids, which idsOwner keeps alive through the loop.
    const auto* items = static_cast<const gint32*>(g_variant_get_fixed_array(ids, &count, sizeof(gint32)));
    for (gsize i = 0; i < count; ++i) {
      // Unknown numbers are left out instead of failing the call: with three entries, a request
      // for 1 and 9 returns item 1 alone.
      if (IsKnown(items[i])) g_variant_builder_add(&found, "(i@a{sv})", items[i], Properties(items[i], names));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &found));
  } else if (g_str_equal(method, "GetProperty")) {
    gint32 item = 0;
    const char* name = nullptr;
    g_variant_get(parameters, "(i&s)", &item, &name);
    if (!IsKnown(item)) return unknown(item);
    const char* const names[] = {name, nullptr};
    CGVariantPtr properties(g_variant_ref_sink(Properties(item, names)));
    GVariant* value = g_variant_lookup_value(properties.get(), name, nullptr);
    if (!value) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "Menu item %d has no property %s", item, name);
      return;
    }
    // The new variant holds its own reference to value, so the one from the lookup is released
    // afterwards.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (g_str_equal(method, "Event")) {
    gint32 item = 0;
    const char* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &item, &event, nullptr, nullptr);
    if (!IsKnown(item)) return unknown(item);
    // Worked out before the reply, because event points into parameters, which the invocation
    // owns, and replying gives the invocation up.
    const bool clicked = IsItem(item) && g_str_equal(event, "clicked");
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Last: the command may end the menu's owner.
    if (clicked) m_chosen(m_entries[item - 1].id);
  } else if (g_str_equal(method, "EventGroup")) {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    // Holds entry ids, not item numbers, so the reports after the reply no longer need m_entries.
    std::vector<int> chosen;
    gint32 item = 0;
    const char* event = nullptr;
    while (g_variant_iter_loop(events, "(i&svu)", &item, &event, nullptr, nullptr)) {
      if (!IsKnown(item)) {
        // An unknown number is reported back in idErrors, and the other events of the group still
        // take effect.
        g_variant_builder_add(&errors, "i", item);
      } else if (IsItem(item) && g_str_equal(event, "clicked")) {
        chosen.push_back(m_entries[item - 1].id);
      }
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    // Called through a copy: a command may destroy this menu.
    const std::function<void(int)> report = m_chosen;
    for (int id : chosen) report(id);
  } else if (g_str_equal(method, "AboutToShow")) {
    gint32 item = 0;
    g_variant_get(parameters, "(i)", &item);
    if (!IsKnown(item)) return unknown(item);
    // FALSE tells the host that the layout it has fetched still holds, in keeping with the fixed
    // kRevision.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (g_str_equal(method, "AboutToShowGroup")) {
    GVariantIter* items = nullptr;
    g_variant_get(parameters, "(ai)", &items);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 item = 0;
    while (g_variant_iter_next(items, "i", &item)) {
      if (!IsKnown(item)) g_variant_builder_add(&errors, "i", item);
    }
    g_variant_iter_free(items);
    // Null stands for an empty array here: no item needs an update.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", nullptr, &errors));
  }
}

void CDBusMenu::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<CDBusMenu*>(self)->Call(method, parameters, invocation);
}

GVariant* CDBusMenu::OnGetProperty(GDBusConnection*, const char*, const char*, const char*, const char* property,
                                   GError**, gpointer) {
  if (g_str_equal(property, "Version")) return g_variant_new_uint32(3);
  if (g_str_equal(property, "TextDirection")) return g_variant_new_string("ltr");
  if (g_str_equal(property, "Status")) return g_variant_new_string("normal");
  // IconThemePath is the one declared property left, and it is an empty list.
  return g_variant_new_strv(nullptr, 0);
}
