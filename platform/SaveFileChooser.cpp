/*
 * Shows a native save dialog and returns at once; the answer comes later through OnResponse. A
 * heap-allocated CPending carries the chooser's reference and the callback from Show to
 * OnResponse, which releases both.
 */
#include "SaveFileChooser.h"

#include "GLibPtr.h"

namespace {

struct CPending {
  GtkFileChooserNative* chooser;
  SaveFileChooser::Chosen chosen;
};

void OnResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<CPending*>(data);
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    // An accepted answer without a local file name leaves path empty, just like a cancel.
    if (CGCharPtr file{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))}) path = file.get();
  }
  // Moved out first, so that the chooser and pending are already released when the callback runs.
  SaveFileChooser::Chosen chosen = std::move(pending->chosen);
  g_object_unref(pending->chooser);
  delete pending;
  chosen(std::move(path));
}

}  // namespace

void SaveFileChooser::Show(GtkWindow* owner, const std::string& folder, const std::string& name, Chosen chosen) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, owner, GTK_FILE_CHOOSER_ACTION_SAVE, "保存", "取消");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
  // The chooser holds itself until it is answered.
  auto* pending = new CPending{chooser, std::move(chosen)};
  g_signal_connect(chooser, "response", G_CALLBACK(OnResponse), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}
