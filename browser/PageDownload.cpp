/*
 * Takes one engine download from its start to its end and shows it to the user. The engine's
 * signals drive it: the request for a destination opens the chooser, the chooser's answer sets the
 * file and creates the notice, and later signals update that notice. m_state decides which events
 * still count, so an answer or signal that comes after the end changes nothing. The chooser's
 * answer and the delayed dismissal both check m_alive before they touch the object.
 */
#include "PageDownload.h"

#include <gio/gio.h>

#include "DownloadName.h"
#include "GLibPtr.h"

namespace {

GtkWindow* OwnerOf(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  // gtk_widget_get_toplevel gives the topmost ancestor even when that is no window, so a widget
  // not yet in a window yields nullptr here.
  return gtk_widget_is_toplevel(top) && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

}  // namespace

CPageDownload::CPageDownload(WebKitDownload* download, GtkBox* area, SaveFileChooser::Ask ask,
                             std::function<void(const CPageDownload*)> dismissed)
    : m_download(CGObjectRef<WebKitDownload>::Retain(download)),
      m_area(area),
      m_ask(std::move(ask)),
      m_dismissed(std::move(dismissed)) {
  auto connect = [this](const char* signal, GCallback callback) {
    m_connections.emplace_back(m_download.get(), signal, callback, this);
  };
  connect("decide-destination", G_CALLBACK(OnDecideDestination));
  connect("received-data", G_CALLBACK(OnReceivedData));
  connect("failed", G_CALLBACK(OnFailed));
  connect("finished", G_CALLBACK(OnFinished));
}

// The engine removes the file of a download that is cancelled or fails.
CPageDownload::~CPageDownload() {
  // Goes before the cancel, so that the failure the cancel brings does not call into an object
  // being destroyed.
  m_connections.clear();
  if (m_state == State::Choosing || m_state == State::Downloading) webkit_download_cancel(m_download.get());
}

std::string CPageDownload::DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // GLib may know no such folder, or name one that has since been removed; both fall back to the
  // home folder.
  if (folder && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
  return g_get_home_dir();
}

// The engine waits for the place: nothing is written before it is set.
gboolean CPageDownload::OnDecideDestination(WebKitDownload*, gchar* suggested, gpointer self) {
  static_cast<CPageDownload*>(self)->Choose(suggested ? suggested : "");
  // TRUE claims the decision, so the engine does not choose a destination by itself.
  return TRUE;
}

void CPageDownload::Choose(const std::string& suggested) {
  const std::string folder = DownloadFolder();
  // The name is made safe first, so that the test for a taken name looks at the name that will
  // really be offered.
  const std::string name = DownloadName::Free(DownloadName::Safe(suggested), [&folder](const std::string& n) {
    return g_file_test(TakeGString(g_build_filename(folder.c_str(), n.c_str(), nullptr)).c_str(), G_FILE_TEST_EXISTS);
  });
  // The answer can come after this object is gone. The weak pointer expires with m_alive, so the
  // callback then leaves this alone.
  std::weak_ptr<int> alive = m_alive;
  m_ask(OwnerOf(GTK_WIDGET(m_area)), folder, name, [this, alive](std::optional<std::string> path) {
    if (alive.lock()) OnChosen(std::move(path));
  });
}

void CPageDownload::OnChosen(std::optional<std::string> path) {
  // The download may have failed while the chooser was open; its answer then comes too late to
  // start anything.
  if (m_state != State::Choosing) return;
  if (!path || path->empty()) {
    g_message("A download was not saved: no place was chosen");
    // Set before the cancel, so that OnFailed ignores the resulting failure and Dismiss is asked
    // for only once, here.
    m_state = State::Cancelled;
    webkit_download_cancel(m_download.get());
    Dismiss();
    return;
  }
  m_state = State::Downloading;
  m_destination = *path;
  // The chooser has asked before replacing a file.
  webkit_download_set_allow_overwrite(m_download.get(), TRUE);
  webkit_download_set_destination(m_download.get(), m_destination.c_str());
  CGCharPtr name(g_path_get_basename(m_destination.c_str()));
  m_notice = std::make_unique<CDownloadNotice>(
      m_area, name.get(),
      CDownloadNotice::CDelegates{[this] { Cancel(); }, [this] { OpenFolder(); }, [this] { Dismiss(); }});
}

void CPageDownload::Cancel() {
  // The state stays Downloading here: OnFailed still has to accept the engine's answer, record
  // Cancelled and dismiss the notice.
  if (m_state != State::Downloading) return;
  // The engine removes the file and answers with a failure.
  webkit_download_cancel(m_download.get());
}

// The folder, never the file: a downloaded file is only ever opened by the
// user.
void CPageDownload::OpenFolder() const {
  // For "/home/u/a.pdf" this is "/home/u".
  CGCharPtr folder(g_path_get_dirname(m_destination.c_str()));
  CGCharPtr uri(g_filename_to_uri(folder.get(), nullptr, nullptr));
  if (!uri) return;
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &error)) {
    g_warning("Cannot open the folder %s: %s", folder.get(), error->message);
    g_error_free(error);
  }
}

void CPageDownload::Dismiss() {
  // The notice's button that asks is still in its click.
  std::weak_ptr<int> alive = m_alive;
  // The pair owns its own weak pointer and is deleted by the destroy callback, whether or not the
  // download still exists. A second pending dismissal finds the pointer expired and does nothing.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) {
        auto* pending = static_cast<std::pair<std::weak_ptr<int>, CPageDownload*>*>(data);
        if (pending->first.lock()) pending->second->m_dismissed(pending->second);
        return G_SOURCE_REMOVE;
      },
      new std::pair<std::weak_ptr<int>, CPageDownload*>(alive, this),
      [](gpointer data) { delete static_cast<std::pair<std::weak_ptr<int>, CPageDownload*>*>(data); });
}

void CPageDownload::OnReceivedData(WebKitDownload*, guint64, gpointer self) {
  static_cast<CPageDownload*>(self)->UpdateProgress();
}

void CPageDownload::UpdateProgress() {
  if (!m_notice) return;
  WebKitURIResponse* response = webkit_download_get_response(m_download.get());
  // Without a positive length from the server there is no fraction to show, and -1 is passed
  // instead. With 250 of 1000 bytes received the value is about 0.25.
  const bool sized = response && webkit_uri_response_get_content_length(response) > 0;
  m_notice->ShowProgress(sized ? webkit_download_get_estimated_progress(m_download.get()) : -1,
                         webkit_download_get_received_data_length(m_download.get()));
}

void CPageDownload::OnFailed(WebKitDownload*, GError* error, gpointer data) {
  auto* self = static_cast<CPageDownload*>(data);
  // Choosing counts too, since a download can fail before a place is chosen. There is no notice
  // then, so it is dismissed below.
  if (self->m_state != State::Downloading && self->m_state != State::Choosing) return;
  const bool cancelled = g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
  g_message("A download to \"%s\" %s: %s", self->m_destination.c_str(), cancelled ? "was cancelled" : "failed",
            error ? error->message : "");
  self->m_state = cancelled ? State::Cancelled : State::Failed;
  // A real failure with a notice stays on show until the user closes it.
  if (cancelled || !self->m_notice) return self->Dismiss();
  self->m_notice->ShowFailed();
}

void CPageDownload::OnFinished(WebKitDownload*, gpointer data) {
  auto* self = static_cast<CPageDownload*>(data);
  // The engine emits "finished" after a failure as well; this keeps Failed and Cancelled from
  // being overwritten.
  if (self->m_state != State::Downloading) return;
  self->m_state = State::Finished;
  g_message("A download was saved as \"%s\"", self->m_destination.c_str());
  if (self->m_notice) self->m_notice->ShowFinished(webkit_download_get_received_data_length(self->m_download.get()));
}
