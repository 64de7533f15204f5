#include "PointerGrab.h"

#include <X11/Xlib.h>

bool PointerGrabbedElsewhere(const std::string& display) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  const int grab = XGrabPointer(x, DefaultRootWindow(x), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  XCloseDisplay(x);  // Lets go of a grab that succeeded.
  return grab == AlreadyGrabbed;
}
