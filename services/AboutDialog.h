#pragma once

#include <gtk/gtk.h>
#include <glib.h>

#include <string>

// The about box: the application icon, its name in the caption, the
// program's file version read from its own version record, a notice line,
// and "知道了".
class CAboutDialog {
 public:
  static constexpr const char* kTemplateVersionLine = "当前版本: 1.0";

  // The version line for a version record (null when there is none): the
  // template's line without a record or without a translation pair,
  // "当前版本:" followed by the first pair's FileVersion otherwise (alone
  // when that pair has none).
  static std::string VersionLine(GBytes* record);

  // Shows the box modally over owner (may be null), until "知道了", Esc or
  // the window manager closes it, or its owner goes.
  static void Show(GtkWindow* owner);

  // The box while it is up, else null.
  static GtkWidget* Showing();
};
