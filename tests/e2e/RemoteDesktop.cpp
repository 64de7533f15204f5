#include "RemoteDesktop.h"

#include <gdk/gdk.h>

#include <sstream>

#include "MainLoop.h"
#include "RunningProgram.h"

namespace {

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* kScreenCast = "org.gnome.Mutter.ScreenCast";
// The left button, as the kernel numbers it (BTN_LEFT).
constexpr gint32 kLeftButton = 0x110;
// The cast records the monitor without the pointer, so pictures show only
// what the programs draw.
constexpr guint32 kCursorHidden = 0;

// The modifier keys a combination names by their short names.
guint KeysymOf(const std::string& name) {
  if (name == "alt") return GDK_KEY_Alt_L;
  if (name == "ctrl") return GDK_KEY_Control_L;
  if (name == "shift") return GDK_KEY_Shift_L;
  if (name == "super") return GDK_KEY_Super_L;
  return gdk_keyval_from_name(name.c_str());
}

}  // namespace

CRemoteDesktop::CRemoteDesktop() {
  GError* error = nullptr;
  m_bus = CGObjectRef<GDBusConnection>::Adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!m_bus) {
    CGErrorPtr owner(error);
    m_error = std::string("no session bus: ") + error->message;
    return;
  }
  CGVariantPtr reply = Call(kRemoteDesktop, "/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession",
                            nullptr);
  if (!reply) return;
  const char* path = nullptr;
  g_variant_get(reply.get(), "(&o)", &path);
  m_remoteSession = path;
  // The cast belongs to the remote desktop session, so its stream is the
  // one the pointer's absolute places relate to.
  reply = Call(kRemoteDesktop, m_remoteSession, "org.freedesktop.DBus.Properties", "Get",
               g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId"));
  if (!reply) return;
  GVariant* id = nullptr;
  g_variant_get(reply.get(), "(v)", &id);
  CGVariantPtr idOwner(id);
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&properties, "{sv}", "remote-desktop-session-id", g_variant_ref(id));
  reply = Call(kScreenCast, "/org/gnome/Mutter/ScreenCast", kScreenCast, "CreateSession",
               g_variant_new("(a{sv})", &properties));
  if (!reply) return;
  g_variant_get(reply.get(), "(&o)", &path);
  m_castSession = path;
  // The primary monitor: the only one.
  GVariantBuilder record;
  g_variant_builder_init(&record, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&record, "{sv}", "cursor-mode", g_variant_new_uint32(kCursorHidden));
  reply = Call(kScreenCast, m_castSession, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
               g_variant_new("(sa{sv})", "", &record));
  if (!reply) return;
  g_variant_get(reply.get(), "(&o)", &path);
  m_stream = path;
  m_streamWatch = g_dbus_connection_signal_subscribe(m_bus.get(), kScreenCast, "org.gnome.Mutter.ScreenCast.Stream",
                                                     "PipeWireStreamAdded", m_stream.c_str(), nullptr,
                                                     G_DBUS_SIGNAL_FLAGS_NONE, OnStreamAdded, this, nullptr);
  if (!Call(kRemoteDesktop, m_remoteSession, "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr)) return;
  if (!RunUntil([this] { return m_node != 0; })) m_error = "the screen cast's stream did not come";
  // mutter makes the session's keyboard at its first key, which reaches
  // no program: that key is a Shift, before any program runs.
  PressKey("shift");
}

CRemoteDesktop::~CRemoteDesktop() {
  if (!m_bus) return;
  if (m_streamWatch) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_streamWatch);
  // Ending the remote desktop session ends its screen cast too.
  if (!m_remoteSession.empty()) {
    Call(kRemoteDesktop, m_remoteSession, "org.gnome.Mutter.RemoteDesktop.Session", "Stop", nullptr);
  }
}

void CRemoteDesktop::OnStreamAdded(GDBusConnection*, const char*, const char*, const char*, const char*,
                                   GVariant* parameters, gpointer data) {
  g_variant_get(parameters, "(u)", &static_cast<CRemoteDesktop*>(data)->m_node);
}

CGVariantPtr CRemoteDesktop::Call(const char* name, const std::string& path, const char* interface,
                                  const char* method, GVariant* parameters) {
  GError* error = nullptr;
  CGVariantPtr reply(g_dbus_connection_call_sync(m_bus.get(), name, path.c_str(), interface, method, parameters,
                                                 nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error));
  if (!reply) {
    CGErrorPtr owner(error);
    m_error = std::string(method) + ": " + error->message;
  }
  return reply;
}

void CRemoteDesktop::MovePointer(CPoint to) {
  Call(kRemoteDesktop, m_remoteSession, "org.gnome.Mutter.RemoteDesktop.Session", "NotifyPointerMotionAbsolute",
       g_variant_new("(sdd)", m_stream.c_str(), double(to.x), double(to.y)));
}

void CRemoteDesktop::PressButton(bool down) {
  Call(kRemoteDesktop, m_remoteSession, "org.gnome.Mutter.RemoteDesktop.Session", "NotifyPointerButton",
       g_variant_new("(ib)", kLeftButton, gboolean(down)));
}

void CRemoteDesktop::Click(CPoint at) {
  MovePointer(at);
  RunFor(120);
  PressButton(true);
  RunFor(75);
  MovePointer(CPoint{at.x + 1, at.y + 1});
  RunFor(75);
  PressButton(false);
}

void CRemoteDesktop::Drag(CPoint from, const std::vector<CPoint>& through) {
  MovePointer(from);
  RunFor(120);
  PressButton(true);
  RunFor(150);
  for (const CPoint& point : through) {
    MovePointer(point);
    RunFor(40);
  }
  RunFor(150);
  PressButton(false);
}

void CRemoteDesktop::Key(guint keysym, bool down) {
  Call(kRemoteDesktop, m_remoteSession, "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
       g_variant_new("(ub)", keysym, gboolean(down)));
}

void CRemoteDesktop::PressKey(const std::string& keys) {
  std::vector<guint> keysyms;
  std::istringstream parts(keys);
  for (std::string part; std::getline(parts, part, '+');) keysyms.push_back(KeysymOf(part));
  for (guint keysym : keysyms) {
    Key(keysym, true);
    RunFor(20);
  }
  RunFor(40);
  for (auto keysym = keysyms.rbegin(); keysym != keysyms.rend(); ++keysym) {
    Key(*keysym, false);
    RunFor(20);
  }
}

std::unique_ptr<CPixelSurface> CRemoteDesktop::Screenshot(const std::string& path) {
  // One frame of the cast's stream, as a PNG file; a stream that gives
  // none in time (its link not made yet) gives an empty picture.
  RunCommand({"timeout", "10", "gst-launch-1.0", "-q", "pipewiresrc", "path=" + std::to_string(m_node), "num-buffers=1", "!",
              "videoconvert", "!", "pngenc", "!", "filesink", "location=" + path});
  return std::make_unique<CPixelSurface>(path.c_str());
}
