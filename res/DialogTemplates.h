#pragma once

#include <string>
#include <vector>

#include "Rect.h"

// A control of a dialog template: what a skinned button takes over (its id,
// caption and first rectangle).
struct CControlTemplate {
  int id = 0;
  std::string text;
  CRect rect;
};

// A window's description: its id, its first size in pixels and its
// controls. The owner replaces the size when it places the window.
struct CDialogTemplate {
  int id = 0;
  int width = 0;
  int height = 0;
  // The dialog's font as a Pango description; what its buttons draw with
  // unless they have a font of their own.
  std::string font;
  std::vector<CControlTemplate> controls;
};

namespace DialogTemplates {

enum : int {
  kMainWindow = 102,
  kBrowserPage = 129,
  kGamePageContainer = 130,
  kToolbar = 133,
  kCaptionBar = 134,
  kBottomBar = 135,
};

// The template with that id; an empty template (id 0) for an unknown id.
const CDialogTemplate& Get(int id);

}  // namespace DialogTemplates
