#include "MessageBox.h"

#include "ModalLoop.h"

namespace MessageBox {

Answer Show(GtkWindow* owner, const std::string& text, Buttons buttons, Icon icon) {
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (icon) {
    case Icon::Error: type = GTK_MESSAGE_ERROR; break;
    case Icon::Question: type = GTK_MESSAGE_QUESTION; break;
    case Icon::Warning: type = GTK_MESSAGE_WARNING; break;
    case Icon::None: break;
  }
  GtkWidget* dialog = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                             buttons == Buttons::YesNo ? GTK_BUTTONS_YES_NO : GTK_BUTTONS_OK, "%s",
                                             text.c_str());
  if (const char* name = g_get_application_name()) gtk_window_set_title(GTK_WINDOW(dialog), name);
  const int response = CModalLoop::RunDialog(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  switch (response) {
    case GTK_RESPONSE_OK: return Answer::Ok;
    case GTK_RESPONSE_YES: return Answer::Yes;
    case GTK_RESPONSE_NO: return Answer::No;
    default: return Answer::Closed;
  }
}

}  // namespace MessageBox
