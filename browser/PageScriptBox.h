#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SignalConnection.h"

// A page's alert, confirmation or prompt, shown over that page only: the
// page takes no input while it is up, and everything else (other tabs, the
// caption bar, the toolbar) goes on. It names the site that asks, so a
// page's question never passes for the program's own.
class CPageScriptBox {
 public:
  enum class Kind { Alert, Confirm, Prompt };
  struct CAnswer {
    // 确定 (or Enter); false for 取消 and Esc.
    bool accepted = false;
    // The prompt's text, when it was accepted.
    std::optional<std::string> text;
    // "禁止此页面再显示对话框" was ticked.
    bool stop = false;
  };

  // Adds the box, hidden, over page in overlay; page takes no keys while
  // the box is up.
  CPageScriptBox(GtkOverlay* overlay, GtkWidget* page);
  // A box still up goes unanswered: answered is not called.
  ~CPageScriptBox();
  CPageScriptBox(const CPageScriptBox&) = delete;
  CPageScriptBox& operator=(const CPageScriptBox&) = delete;

  // site names who asks; initial is the prompt's first text; offerStop
  // adds the tick box that stops the page's boxes. answered runs once,
  // when the person answers. The box takes the keys when the page had
  // them.
  void Show(Kind kind, const std::string& site, const std::string& message, const std::string& initial,
            bool offerStop, std::function<void(const CAnswer&)> answered);
  // Takes the box down without an answer (the page is left or closed).
  void Dismiss();
  bool IsUp() const;
  // Gives the box the keys; false when none is up.
  bool Focus();

  // The box's heading for site.
  static std::string HeadingFor(const std::string& site);

 private:
  void Answer(bool accepted);
  void TakeDown();
  static void OnOk(GtkButton*, gpointer self);
  static void OnCancel(GtkButton*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnDrawShade(GtkWidget* widget, cairo_t* cr, gpointer);

  GtkWidget* m_page;  // Owned by the overlay, as are the widgets below.
  GtkWidget* m_shade = nullptr;
  GtkWidget* m_icon = nullptr;
  GtkWidget* m_heading = nullptr;
  GtkWidget* m_message = nullptr;
  GtkWidget* m_entry = nullptr;
  GtkWidget* m_stop = nullptr;
  GtkWidget* m_ok = nullptr;
  GtkWidget* m_cancel = nullptr;
  Kind m_kind = Kind::Alert;
  std::function<void(const CAnswer&)> m_answered;
  std::vector<CSignalConnection> m_connections;
};
