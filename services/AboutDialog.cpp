/*
 * Builds the about box and works out the version line it shows. Show looks up the version record
 * in the program's resources, has VersionLine turn it into text, and lays that out beside the icon
 * and above the notice. VersionLine depends on nothing but the record it is given. The window on
 * screen is remembered in one file-wide pointer, which Showing returns and the modal wrapper's
 * callback resets.
 */
#include "AboutDialog.h"

#include <optional>
#include <sstream>

#include "ModalDialog.h"
#include "PrivateIni.h"
#include "Resources.h"

namespace {

constexpr const char* kNotice = "版权所有 © 2026 Orvane。保留所有权利。";
GtkWidget* g_showing = nullptr;

}  // namespace

std::string CAboutDialog::VersionLine(GBytes* record) {
  if (!record) return kTemplateVersionLine;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(record, &size));
  // The view borrows the record's bytes, so the caller must keep its reference until this returns.
  // An empty GBytes may give null data, hence the fallback.
  const std::string_view text(data ? data : "", size);
  // The first translation pair: a language and a code page, four
  // hexadecimal digits each.
  const std::optional<std::string> translations = PrivateIni::FindValue(text, "VarFileInfo", "Translation");
  // A value of "0804 04b0" splits at the space into 0804 and 04b0, and the lookup below then reads
  // the section "StringFileInfo 080404b0". Only the lengths are checked, not the digits, and later
  // pairs are ignored.
  std::istringstream pairs(translations.value_or(std::string()));
  std::string language, codePage;
  if (!(pairs >> language >> codePage) || language.size() != 4 || codePage.size() != 4) return kTemplateVersionLine;
  const std::optional<std::string> version =
      PrivateIni::FindValue(text, "StringFileInfo " + language + codePage, "FileVersion");
  return "当前版本:" + version.value_or(std::string());
}

GtkWidget* CAboutDialog::Showing() { return g_showing; }

void CAboutDialog::Show(GtkWindow* owner) {
  const std::string title = Resources::LoadString(Resources::kIdProductName);
  GtkWidget* dialog = gtk_dialog_new_with_buttons(("关于 " + title).c_str(), owner,
                                                  GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                  "知道了", GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);

  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 18);
  gtk_container_set_border_width(GTK_CONTAINER(row), 18);
  // Without an icon the box still opens, with the text alone.
  if (CGObjectRef<GdkPixbuf> icon = Resources::AppIcon()) {
    GdkPixbuf* small = gdk_pixbuf_scale_simple(icon.get(), 48, 48, GDK_INTERP_BILINEAR);
    gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_pixbuf(small), FALSE, FALSE, 0);
    // The image holds its own reference to the scaled picture, so this one is given back.
    g_object_unref(small);
  }
  GtkWidget* lines = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  GBytes* record = Resources::Lookup(Resources::kVersionRecord);
  GtkWidget* version = gtk_label_new(VersionLine(record).c_str());
  // The lookup handed over a reference; the label has its own copy of the text by now.
  if (record) g_bytes_unref(record);
  gtk_widget_set_name(version, "version");
  gtk_label_set_xalign(GTK_LABEL(version), 0);
  GtkWidget* notice = gtk_label_new(kNotice);
  gtk_label_set_xalign(GTK_LABEL(notice), 0);
  gtk_box_pack_start(GTK_BOX(lines), version, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(lines), notice, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), lines, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
  gtk_widget_show_all(dialog);

  // Any answer closes the box, the window manager's close included.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  g_showing = dialog;
  CModalDialog(dialog, [] { g_showing = nullptr; }).Release();
}
