#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DownloadNotice.h"
#include "GObjectRef.h"
#include "SaveFileChooser.h"
#include "SignalConnection.h"

// One file a page downloads. Nothing is written until the user has chosen
// where (the chooser starts in the Download folder, with the server's name
// made safe and free); then its notice shows the progress. A download that
// fails or is cancelled leaves no file behind, and nothing downloaded is
// ever opened or run: the notice only offers its folder.
class CPageDownload {
 public:
  enum class State { Choosing, Downloading, Finished, Failed, Cancelled };

  // download has just started for a page; its notice goes into area (a
  // vertical box), and ask chooses its place. dismissed runs (from the
  // main loop, never inside a call of this object's) when there is
  // nothing more to show: the chooser was cancelled, the download was
  // cancelled, or its notice was closed; it is given this download.
  CPageDownload(WebKitDownload* download, GtkBox* area, SaveFileChooser::Ask ask,
                std::function<void(const CPageDownload*)> dismissed);
  // A download still coming is cancelled, and its file removed.
  ~CPageDownload();
  CPageDownload(const CPageDownload&) = delete;
  CPageDownload& operator=(const CPageDownload&) = delete;

  State GetState() const { return m_state; }
  // The file chosen; empty while it is being chosen or when none was.
  const std::string& Destination() const { return m_destination; }
  // Shown while the download comes and after it ended, until closed.
  CDownloadNotice* Notice() const { return m_notice.get(); }

  // The folder a download is first offered in: the user's Download
  // folder, or the home folder where there is none.
  static std::string DownloadFolder();

 private:
  void Choose(const std::string& suggested);
  void OnChosen(std::optional<std::string> path);
  void Cancel();
  void OpenFolder() const;
  void Dismiss();
  void UpdateProgress();

  static gboolean OnDecideDestination(WebKitDownload*, gchar* suggested, gpointer self);
  static void OnReceivedData(WebKitDownload*, guint64, gpointer self);
  static void OnFailed(WebKitDownload*, GError* error, gpointer self);
  static void OnFinished(WebKitDownload*, gpointer self);

  CGObjectRef<WebKitDownload> m_download;
  GtkBox* const m_area;  // Not owned: the page's.
  const SaveFileChooser::Ask m_ask;
  const std::function<void(const CPageDownload*)> m_dismissed;
  State m_state = State::Choosing;
  std::string m_destination;
  std::unique_ptr<CDownloadNotice> m_notice;
  std::vector<CSignalConnection> m_connections;
  // Tells a chooser's answer whether the download is still there.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
