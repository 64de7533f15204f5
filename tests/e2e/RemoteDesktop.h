#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "GLibPtr.h"
#include "GObjectRef.h"
#include "PixelSurface.h"
#include "Rect.h"

// The headless Wayland desktop of tools/test-session --wayland, driven and
// watched as a person at its screen would: through mutter's remote desktop
// (a pointer and a keyboard of their own) and its screen cast of the
// monitor (pictures of the screen, taken from the cast's PipeWire stream),
// both on the session bus. The pointer moves to absolute places of the
// monitor, which mutter relates to the cast's stream. Everything waits for
// mutter's answer: an input arrives in the compositor before the call
// returns.
class CRemoteDesktop {
 public:
  CRemoteDesktop();
  ~CRemoteDesktop();
  CRemoteDesktop(const CRemoteDesktop&) = delete;
  CRemoteDesktop& operator=(const CRemoteDesktop&) = delete;

  // Whether both sessions run and the cast's stream is there; the reason
  // why not otherwise.
  bool Ready() const { return m_node != 0; }
  const std::string& Error() const { return m_error; }

  void MovePointer(CPoint to);
  void PressButton(bool down);
  // A click as a hand makes it: the pointer comes to rest, the left button
  // is held about 150 ms while the hand trembles by a pixel, then let go.
  void Click(CPoint at);
  // A drag with the left button from a point through others, the last its
  // end, at a hand's pace.
  void Drag(CPoint from, const std::vector<CPoint>& through);
  // Presses and lets go of a key or a combination, "alt+q", "Down",
  // "Return" (GDK's key names, modifiers by their short names), into
  // whatever has the focus.
  void PressKey(const std::string& keys);

  // A picture of the whole monitor as it shows now, written to path too;
  // an empty picture when none could be taken.
  std::unique_ptr<CPixelSurface> Screenshot(const std::string& path);

 private:
  // Calls a method of one of mutter's objects and waits for the answer;
  // null on an error, which is kept.
  CGVariantPtr Call(const char* name, const std::string& path, const char* interface, const char* method,
                    GVariant* parameters);
  void Key(guint keysym, bool down);
  static void OnStreamAdded(GDBusConnection*, const char* sender, const char* path, const char* interface,
                            const char* signal, GVariant* parameters, gpointer self);

  CGObjectRef<GDBusConnection> m_bus;
  std::string m_remoteSession;
  std::string m_castSession;
  std::string m_stream;
  guint m_streamWatch = 0;
  guint32 m_node = 0;
  std::string m_error;
};
