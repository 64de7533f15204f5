#pragma once

#include <gtk/gtk.h>

#include <string>

// Modal message boxes, titled with the application's name. The owner takes
// no input while a box is up.
namespace MessageBox {

enum class Icon { None, Error, Question, Warning };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No, Closed };

// Shows text and waits for the answer. owner may be null.
Answer Show(GtkWindow* owner, const std::string& text, Buttons buttons, Icon icon);

}  // namespace MessageBox
