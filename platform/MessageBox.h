#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "ModalDialog.h"

// Modal message boxes, captioned with the application's name
// (g_get_application_name), with the icon drawn beside the text and buttons
// that read the same in every locale; they are dialogs of a fixed size that
// ask the window manager for neither a minimise nor a maximise button. The
// owner takes no input while a box is up, and nothing waits for a box: its
// answer arrives through a callback (CModalDialog).
namespace MessageBox {

// None leaves the icon to the box, as the usual message box does: the
// exclamation mark on an OK or OK/Cancel box, the question mark on a
// Yes/No or Allow/Deny box.
enum class Icon { None, Error, Question, Warning };
// 确定; 确定 and 取消; 是 and 否; 允许 and 禁止 (answered Yes and No). The
// first button is the default.
enum class Buttons { Ok, OkCancel, YesNo, AllowDeny };
// Closed: the box went unanswered (Esc, the window's close button, its
// owner destroyed).
enum class Answer { Ok, Cancel, Yes, No, Closed };

// Shows text over owner (may be null); answered runs once with the answer
// when the box goes, unless the handle took it down first.
[[nodiscard]] CModalDialog Ask(GtkWindow* owner, const std::string& text, Buttons buttons, Icon icon,
                               std::function<void(Answer)> answered = {});

// Shows text with its 确定 button and leaves it up on its own until it is
// answered or its owner goes.
void Inform(GtkWindow* owner, const std::string& text, Icon icon);

// Asks for a line of text under text, the entry starting with initial;
// answered runs with the text entered, or nothing when the box was
// cancelled or closed.
[[nodiscard]] CModalDialog Prompt(GtkWindow* owner, const std::string& text, const std::string& initial,
                                  std::function<void(std::optional<std::string>)> answered);

}  // namespace MessageBox
