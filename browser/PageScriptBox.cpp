/*
 * Shows script dialogs as a panel inside the page's overlay, without a nested main loop. One set
 * of widgets serves all three kinds: Show fills it in and stores the callback. The buttons, Enter
 * in the entry and Esc all lead to Answer, which collects the result, takes the panel down and
 * only then runs the callback. Dismiss takes it down and drops the callback. Whether the shade is
 * visible is the one record of a box being up, and the page can take focus only while it is not.
 */
#include "PageScriptBox.h"

namespace {

GtkWidget* NewLabel(GtkWidget* box) {
  GtkWidget* label = gtk_label_new(nullptr);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 50);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  // A selectable label could take the focus; these leave Tab to the entry, the tick box and the
  // buttons.
  gtk_label_set_selectable(GTK_LABEL(label), FALSE);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
  return label;
}

}  // namespace

CPageScriptBox::CPageScriptBox(GtkOverlay* overlay, GtkWidget* page) : m_page(page) {
  // The shade covers the whole page, so the page takes no pointer input
  // while the box is up; the box sits in its middle.
  m_shade = gtk_event_box_new();
  // Leaves the background to OnDrawShade instead of the theme.
  gtk_widget_set_app_paintable(m_shade, TRUE);
  gtk_widget_set_halign(m_shade, GTK_ALIGN_FILL);
  gtk_widget_set_valign(m_shade, GTK_ALIGN_FILL);
  m_connections.emplace_back(m_shade, "draw", G_CALLBACK(OnDrawShade), this);
  // GTK passes a key the focused widget did not use up through its parents, so Esc arrives here
  // from the entry and the buttons alike.
  m_connections.emplace_back(m_shade, "key-press-event", G_CALLBACK(OnKeyPress), this);

  GtkWidget* frame = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_OUT);
  gtk_widget_set_halign(frame, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(frame, GTK_ALIGN_CENTER);
  // The theme's window colours fill the whole panel; the content keeps
  // its distance from the edge inside it.
  GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(panel), "background");
  GtkWidget* body = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  gtk_container_set_border_width(GTK_CONTAINER(body), 16);
  // At least 360 pixels wide; -1 leaves the height to the content.
  gtk_widget_set_size_request(body, 360, -1);
  gtk_box_pack_start(GTK_BOX(panel), body, TRUE, TRUE, 0);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  m_icon = gtk_image_new();
  gtk_widget_set_valign(m_icon, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), m_icon, FALSE, FALSE, 0);
  GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  m_heading = NewLabel(texts);
  PangoAttrList* bold = pango_attr_list_new();
  pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
  gtk_label_set_attributes(GTK_LABEL(m_heading), bold);
  pango_attr_list_unref(bold);
  m_message = NewLabel(texts);
  m_entry = gtk_entry_new();
  gtk_box_pack_start(GTK_BOX(texts), m_entry, FALSE, FALSE, 0);
  // The plus sign turns the lambda into a plain function pointer, which the G_CALLBACK cast needs.
  m_connections.emplace_back(m_entry, "activate", G_CALLBACK(+[](GtkEntry*, gpointer self) {
                               static_cast<CPageScriptBox*>(self)->Answer(true);
                             }),
                             this);
  gtk_box_pack_start(GTK_BOX(row), texts, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(body), row, FALSE, FALSE, 0);

  m_stop = gtk_check_button_new_with_label("禁止此页面再显示对话框");
  gtk_box_pack_start(GTK_BOX(body), m_stop, FALSE, FALSE, 0);

  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 6);
  m_ok = gtk_button_new_with_label("确定");
  m_cancel = gtk_button_new_with_label("取消");
  gtk_container_add(GTK_CONTAINER(buttons), m_ok);
  gtk_container_add(GTK_CONTAINER(buttons), m_cancel);
  m_connections.emplace_back(m_ok, "clicked", G_CALLBACK(OnOk), this);
  m_connections.emplace_back(m_cancel, "clicked", G_CALLBACK(OnCancel), this);
  gtk_box_pack_start(GTK_BOX(body), buttons, FALSE, FALSE, 0);

  gtk_container_add(GTK_CONTAINER(frame), panel);
  gtk_container_add(GTK_CONTAINER(m_shade), frame);
  // Has to come before the no-show-all flag, which would make this call do nothing. The flag then
  // keeps a show_all on the overlay from raising an empty box.
  gtk_widget_show_all(m_shade);
  gtk_widget_set_no_show_all(m_shade, TRUE);
  gtk_widget_hide(m_shade);
  gtk_overlay_add_overlay(overlay, m_shade);
}

CPageScriptBox::~CPageScriptBox() {
  // The widgets belong to the overlay and may outlive this object, so both the callback and the
  // signal handlers are dropped here.
  m_answered = nullptr;
  m_connections.clear();
}

std::string CPageScriptBox::HeadingFor(const std::string& site) { return site + " 的网页显示："; }

void CPageScriptBox::Show(Kind kind, const std::string& site, const std::string& message, const std::string& initial,
                          bool offerStop, std::function<void(const CAnswer&)> answered) {
  m_kind = kind;
  m_answered = std::move(answered);
  switch (kind) {
    case Kind::Alert: gtk_image_set_from_icon_name(GTK_IMAGE(m_icon), "dialog-warning", GTK_ICON_SIZE_DIALOG); break;
    case Kind::Confirm: gtk_image_set_from_icon_name(GTK_IMAGE(m_icon), "dialog-question", GTK_ICON_SIZE_DIALOG); break;
    case Kind::Prompt: gtk_image_clear(GTK_IMAGE(m_icon)); break;
  }
  gtk_widget_set_visible(m_icon, kind != Kind::Prompt);
  gtk_label_set_text(GTK_LABEL(m_heading), HeadingFor(site).c_str());
  gtk_label_set_text(GTK_LABEL(m_message), message.c_str());
  gtk_widget_set_visible(m_message, !message.empty());
  gtk_entry_set_text(GTK_ENTRY(m_entry), initial.c_str());
  gtk_widget_set_visible(m_entry, kind == Kind::Prompt);
  // The widgets are reused, so a tick left from the box before must not count for this one.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m_stop), FALSE);
  gtk_widget_set_visible(m_stop, offerStop);
  gtk_widget_set_visible(m_cancel, kind != Kind::Alert);

  // The page's keys are the box's now: Tab cannot lead back into it.
  const bool pageHadKeys = gtk_widget_is_focus(m_page);
  gtk_widget_set_can_focus(m_page, FALSE);
  gtk_widget_show(m_shade);
  // Comes after the shade is shown, because Focus refuses while no box is up. If the person was
  // typing elsewhere, such as in the toolbar, the focus stays there.
  if (pageHadKeys) Focus();
}

// This is the shade's own flag, not whether it can be seen: a box in a page that is hidden for now
// still counts as up.
bool CPageScriptBox::IsUp() const { return gtk_widget_get_visible(m_shade); }

bool CPageScriptBox::Focus() {
  if (!IsUp()) return false;
  // A prompt starts in its text field; the other kinds start on the button, so Enter accepts them.
  gtk_widget_grab_focus(m_kind == Kind::Prompt ? m_entry : m_ok);
  return true;
}

void CPageScriptBox::Dismiss() {
  if (!IsUp()) return;
  TakeDown();
  // Also frees whatever the callback had captured. The focus is not handed to the page here,
  // unlike in Answer.
  m_answered = nullptr;
}

// Shared by Answer and Dismiss, so that the page can take focus again however the box ends.
void CPageScriptBox::TakeDown() {
  gtk_widget_hide(m_shade);
  gtk_widget_set_can_focus(m_page, TRUE);
}

void CPageScriptBox::Answer(bool accepted) {
  // A second click or key after the box is down is ignored, so one box gives one answer at most.
  if (!IsUp()) return;
  CAnswer answer;
  answer.accepted = accepted;
  // An accepted prompt left blank gives an empty string, while a cancelled one gives no text at
  // all.
  if (accepted && m_kind == Kind::Prompt) answer.text = gtk_entry_get_text(GTK_ENTRY(m_entry));
  // A tick counts only where the tick box was offered.
  answer.stop = gtk_widget_get_visible(m_stop) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(m_stop));
  // Read before TakeDown, since hiding the shade takes the focus away from its children.
  const bool hadKeys = gtk_widget_has_focus(m_ok) || gtk_widget_has_focus(m_cancel) ||
                       gtk_widget_has_focus(m_entry) || gtk_widget_has_focus(m_stop);
  TakeDown();
  // The page has the keys back where the box had them.
  if (hadKeys) gtk_widget_grab_focus(m_page);
  // The answer may take the page on, and bring the next box up.
  auto answered = std::move(m_answered);
  // A moved-from std::function has no defined content, so it is emptied explicitly. This must
  // happen before the call: if the callback shows another box, clearing afterwards would wipe out
  // the new callback.
  m_answered = nullptr;
  if (answered) answered(answer);
}

void CPageScriptBox::OnOk(GtkButton*, gpointer self) { static_cast<CPageScriptBox*>(self)->Answer(true); }

void CPageScriptBox::OnCancel(GtkButton*, gpointer self) { static_cast<CPageScriptBox*>(self)->Answer(false); }

gboolean CPageScriptBox::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<CPageScriptBox*>(data);
  // Other keys go on to their usual handling, such as Tab and typing.
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  // An alert has only its 确定.
  self->Answer(self->m_kind == Kind::Alert);
  return TRUE;
}

// The page dimmed under the box, as a sign that it waits for the answer.
gboolean CPageScriptBox::OnDrawShade(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_paint(cr);
  // FALSE lets GTK go on to draw the frame and its content over the shade.
  return FALSE;
}
