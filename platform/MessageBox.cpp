#include "MessageBox.h"

#include <memory>

namespace MessageBox {

namespace {

struct CButton {
  const char* label;
  GtkResponseType response;
};

Icon IconFor(Icon icon, Buttons buttons) {
  if (icon != Icon::None) return icon;
  return buttons == Buttons::YesNo || buttons == Buttons::AllowDeny ? Icon::Question : Icon::Warning;
}

GtkMessageType MessageTypeOf(Icon icon) {
  switch (icon) {
    case Icon::Error: return GTK_MESSAGE_ERROR;
    case Icon::Question: return GTK_MESSAGE_QUESTION;
    case Icon::Warning: return GTK_MESSAGE_WARNING;
    case Icon::None: break;
  }
  return GTK_MESSAGE_OTHER;
}

// The theme's pictures for the three kinds of box.
const char* IconNameOf(Icon icon) {
  switch (icon) {
    case Icon::Error: return "dialog-error";
    case Icon::Question: return "dialog-question";
    case Icon::Warning: return "dialog-warning";
    case Icon::None: break;
  }
  return nullptr;
}

void OnRealize(GtkWidget* dialog, gpointer) {
  // Asks the window manager for moving and closing only, and for a frame
  // without minimise and maximise buttons.
  GdkWindow* window = gtk_widget_get_window(dialog);
  gdk_window_set_functions(window, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(window, GdkWMDecoration(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

// A box with text, the icon of kind (if any) and buttons, the first of them
// the default.
GtkWidget* NewBox(GtkWindow* owner, const std::string& text, Icon kind, std::initializer_list<CButton> buttons) {
  GtkWidget* dialog = gtk_message_dialog_new(owner, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             MessageTypeOf(kind), GTK_BUTTONS_NONE, "%s", text.c_str());
  if (const char* name = g_get_application_name()) gtk_window_set_title(GTK_WINDOW(dialog), name);
  gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  g_signal_connect(dialog, "realize", G_CALLBACK(OnRealize), nullptr);

  if (const char* iconName = IconNameOf(kind)) {
    // GTK's message box leaves its picture out; it goes in front of the
    // text, in the row that holds the text.
    GtkWidget* image = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_valign(image, GTK_ALIGN_START);
    GtkWidget* row = gtk_widget_get_parent(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog)));
    if (GTK_IS_BOX(row)) {
      gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
      gtk_box_reorder_child(GTK_BOX(row), image, 0);
      gtk_widget_show(image);
    } else {
      g_warning("Message box without room for its icon");
      gtk_widget_destroy(image);
    }
  }

  for (const CButton& button : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, button.response);
  const GtkResponseType first = buttons.begin()->response;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), first);
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), first));
  return dialog;
}

// What a box answered, read from it before it goes.
struct CReply {
  int response = GTK_RESPONSE_NONE;
  std::optional<std::string> entered;
};

// Brings the box up. Its response (the window manager's close included)
// is written down and the box destroyed; onGone then hands the reply on,
// also for a box that went unanswered.
CModalDialog Open(GtkWidget* dialog, GtkEntry* entry, std::function<void(const CReply&)> onGone) {
  auto reply = std::make_shared<CReply>();
  struct CResponse {
    std::shared_ptr<CReply> reply;
    GtkEntry* entry;  // The prompt's, owned by the box; null for other boxes.
  };
  g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkDialog* box, int response, gpointer data) {
                          const auto* answer = static_cast<CResponse*>(data);
                          answer->reply->response = response;
                          if (answer->entry) answer->reply->entered = gtk_entry_get_text(answer->entry);
                          gtk_widget_destroy(GTK_WIDGET(box));
                        }),
                        new CResponse{reply, entry},
                        [](gpointer data, GClosure*) { delete static_cast<CResponse*>(data); }, GConnectFlags(0));
  // The window manager's close is an answer of its own.
  g_signal_connect(dialog, "delete-event", G_CALLBACK(+[](GtkWidget* box, GdkEvent*, gpointer) {
                     gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
                     return TRUE;
                   }),
                   nullptr);
  return CModalDialog(dialog, [reply, onGone = std::move(onGone)] {
    if (onGone) onGone(*reply);
  });
}

Answer AnswerOf(int response) {
  switch (response) {
    case GTK_RESPONSE_OK: return Answer::Ok;
    case GTK_RESPONSE_CANCEL: return Answer::Cancel;
    case GTK_RESPONSE_YES: return Answer::Yes;
    case GTK_RESPONSE_NO: return Answer::No;
    default: return Answer::Closed;
  }
}

}  // namespace

CModalDialog Ask(GtkWindow* owner, const std::string& text, Buttons buttons, Icon icon,
                 std::function<void(Answer)> answered) {
  GtkWidget* dialog = nullptr;
  const Icon kind = IconFor(icon, buttons);
  switch (buttons) {
    case Buttons::Ok:
      dialog = NewBox(owner, text, kind, {{"确定", GTK_RESPONSE_OK}});
      break;
    case Buttons::OkCancel:
      dialog = NewBox(owner, text, kind, {{"确定", GTK_RESPONSE_OK}, {"取消", GTK_RESPONSE_CANCEL}});
      break;
    case Buttons::YesNo:
      dialog = NewBox(owner, text, kind, {{"是", GTK_RESPONSE_YES}, {"否", GTK_RESPONSE_NO}});
      break;
    case Buttons::AllowDeny:
      dialog = NewBox(owner, text, kind, {{"允许", GTK_RESPONSE_YES}, {"禁止", GTK_RESPONSE_NO}});
      break;
  }
  return Open(dialog, nullptr, [answered = std::move(answered)](const CReply& reply) {
    if (answered) answered(AnswerOf(reply.response));
  });
}

void Inform(GtkWindow* owner, const std::string& text, Icon icon) {
  Ask(owner, text, Buttons::Ok, icon).Release();
}

CModalDialog Prompt(GtkWindow* owner, const std::string& text, const std::string& initial,
                    std::function<void(std::optional<std::string>)> answered) {
  GtkWidget* dialog = NewBox(owner, text, Icon::None, {{"确定", GTK_RESPONSE_OK}, {"取消", GTK_RESPONSE_CANCEL}});
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), initial.c_str());
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_box_pack_start(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), entry, FALSE, FALSE, 0);
  gtk_widget_show(entry);
  gtk_widget_grab_focus(entry);
  return Open(dialog, GTK_ENTRY(entry), [answered = std::move(answered)](const CReply& reply) {
    if (!answered) return;
    answered(reply.response == GTK_RESPONSE_OK ? reply.entered : std::nullopt);
  });
}

}  // namespace MessageBox
