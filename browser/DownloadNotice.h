#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>

#include "SignalConnection.h"

// A download's small notice over its page, in the look of the page's other
// notice: the file's name, its progress and a "取消" button while it comes;
// once it is saved, "打开文件夹" and "关闭"; once it failed, "关闭".
class CDownloadNotice {
 public:
  struct CDelegates {
    std::function<void()> cancel;
    std::function<void()> openFolder;
    std::function<void()> close;
  };

  // Adds the notice to area (a vertical box), shown.
  CDownloadNotice(GtkBox* area, const std::string& name, CDelegates delegates);
  // Takes the notice away.
  ~CDownloadNotice();
  CDownloadNotice(const CDownloadNotice&) = delete;
  CDownloadNotice& operator=(const CDownloadNotice&) = delete;

  // fraction: 0 to 1, or below 0 when the size is not known.
  void ShowProgress(double fraction, std::uint64_t received);
  void ShowFinished(std::uint64_t size);
  void ShowFailed();

  GtkWidget* Widget() const { return m_frame; }

 private:
  GtkWidget* AddButton(const char* label, CSignalConnection& connection, GCallback clicked);
  static void OnCancel(GtkButton*, gpointer self);
  static void OnOpenFolder(GtkButton*, gpointer self);
  static void OnClose(GtkButton*, gpointer self);

  const CDelegates m_delegates;
  // All owned by the area, m_frame's children by it.
  GtkWidget* m_frame = nullptr;
  GtkWidget* m_status = nullptr;
  GtkWidget* m_progress = nullptr;
  GtkWidget* m_buttons = nullptr;
  GtkWidget* m_cancel = nullptr;
  GtkWidget* m_openFolder = nullptr;
  GtkWidget* m_close = nullptr;
  CSignalConnection m_cancelClicked;
  CSignalConnection m_openFolderClicked;
  CSignalConnection m_closeClicked;
};
