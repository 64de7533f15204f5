#pragma once

#include <functional>
#include <string>

// A global hot key grabbed from the X server: it fires while any program
// has the focus. A key that another program holds already simply never
// fires; on a display other than X11 nothing is grabbed.
class CXKeyGrab {
 public:
  // keystring as GTK writes accelerators, "<Alt>q".
  CXKeyGrab(std::string keystring, std::function<void()> pressed);
  ~CXKeyGrab();
  CXKeyGrab(const CXKeyGrab&) = delete;
  CXKeyGrab& operator=(const CXKeyGrab&) = delete;

  bool Registered() const { return m_registered; }

 private:
  static void OnPressed(const char* keystring, void* self);

  std::string m_keystring;
  std::function<void()> m_pressed;
  bool m_registered = false;
};
