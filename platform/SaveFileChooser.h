#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

// Where to save a file, asked of the user with the desktop's own file
// chooser (the file chooser portal where one runs, GTK's dialog
// elsewhere), modal to owner. It starts in folder with name filled in, and
// asks before a file that is there already is replaced.
namespace SaveFileChooser {

// The path chosen, or nothing when the chooser was cancelled or closed.
using Chosen = std::function<void(std::optional<std::string> path)>;
// The way a file's place is asked for: the chooser below, or a stand-in.
using Ask = std::function<void(GtkWindow* owner, const std::string& folder, const std::string& name, Chosen chosen)>;

// Shows the chooser; chosen runs once, when it is answered.
void Show(GtkWindow* owner, const std::string& folder, const std::string& name, Chosen chosen);

}  // namespace SaveFileChooser
