#pragma once

#include <string>

// Whether another client holds the pointer of an X display, as a window
// manager does through a move or resize: a grab of this process fails.
bool PointerGrabbedElsewhere(const std::string& display);
