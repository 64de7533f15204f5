#pragma once

#include <string>

// One command of the tray icon's menu: the text it shows and the id its
// choice reports.
struct CTrayMenuEntry {
  int id;
  std::string label;
};
