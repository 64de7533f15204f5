#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

// Modal message boxes, captioned with the application's name
// (g_get_application_name), with the icon drawn beside the text and buttons
// that read the same in every locale; they are dialogs of a fixed size that
// ask the window manager for neither a minimise nor a maximise button. The
// owner takes no input while a box is up.
namespace MessageBox {

// None leaves the icon to the box, as the usual message box does: the
// exclamation mark on an OK or OK/Cancel box, the question mark on a
// Yes/No box.
enum class Icon { None, Error, Question, Warning };
// 确定; 确定 and 取消; 是 and 否. The first button is the default.
enum class Buttons { Ok, OkCancel, YesNo };
// Closed: the box was closed (Esc, the window's close button) unanswered.
enum class Answer { Ok, Cancel, Yes, No, Closed };

// Shows text and waits for the answer. owner may be null.
Answer Show(GtkWindow* owner, const std::string& text, Buttons buttons, Icon icon);

// Asks for a line of text under text, the entry starting with initial. The
// text entered, or nothing when the box was cancelled or closed.
std::optional<std::string> Prompt(GtkWindow* owner, const std::string& text, const std::string& initial);

}  // namespace MessageBox
