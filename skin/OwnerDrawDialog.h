#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "AccessibleRole.h"
#include "DialogTemplates.h"
#include "GdkEventPtr.h"
#include "MagicButton.h"
#include "OwnedWidget.h"
#include "SignalConnection.h"
#include "SkinImage.h"
#include "SkinText.h"

// The base of every bar: a child window built from a template that paints
// its whole picture itself (a stretched background picture and its buttons,
// composed in one surface and shown at once) and runs the mouse for its
// buttons, which are not windows. A click on a button reaches the bar as
// OnCommand with the button's id, queued, so it runs after the mouse
// handler has returned.
//
// Buttons are listed front to back: the first is painted on top and wins
// the hit test where buttons overlap.
class COwnerDrawDialog {
 public:
  COwnerDrawDialog();
  virtual ~COwnerDrawDialog();
  COwnerDrawDialog(const COwnerDrawDialog&) = delete;
  COwnerDrawDialog& operator=(const COwnerDrawDialog&) = delete;

  // Builds the bar's window in parentArea (a ChildArea widget) at the
  // template's size, then runs OnInitDialog. With no parent the bar has no
  // window: it can be laid out, painted and clicked all the same.
  bool Create(const CDialogTemplate& tmpl, GtkWidget* parentArea);

  // The bar's window; null before Create, or for a bar without one.
  GtkWidget* GetWidget() const { return m_widget.get(); }
  const CDialogTemplate& Template() const { return m_template; }
  const PangoFontDescription* GetFont() const { return m_font.get(); }
  CRect ClientRect() const { return CRect{0, 0, m_clientWidth, m_clientHeight}; }
  CPoint ClientToScreen(CPoint point) const;

  // The background picture's id; 0 for none (the theme's face colour).
  virtual int GetBackgroundImageId() const { return 0; }

  // A new button that the bar owns until it is deleted; not listed yet
  // (Bind or InsertButton lists it).
  CMagicButton* NewButton();
  // Lists a button at the front (on top); assistive technology hears of it
  // at the bar's next Invalidate, once the bar has laid it out.
  void InsertButton(CMagicButton* button);
  // Takes a button off the list (not deleting it); it stops being the
  // hovered or pressed one, and assistive technology hears of it at once.
  void RemoveButton(CMagicButton* button);
  // Takes a button the bar owns off the list and deletes it.
  void DeleteButton(CMagicButton* button);
  // The first listed button with that id, or null.
  CMagicButton* FindButton(int id) const;
  const std::deque<CMagicButton*>& Buttons() const { return m_buttons; }

  // Paints the bar in the next frame, or before returning where the window
  // is on the screen; both also tell assistive technology what changed in
  // the bar's buttons.
  void Invalidate();
  void RepaintNow();
  // Paints the whole bar into cr, at its client size, as one picture.
  void Paint(cairo_t* cr);

  // The mouse and the focus, in client coordinates. The window's events
  // arrive here.
  void OnLButtonDown(CPoint point);
  void OnLButtonUp(CPoint point);
  void OnMouseMove(CPoint point);
  void OnMouseLeave();
  void OnKillFocus();
  // A new client size; derived bars lay their buttons out after this.
  virtual void OnSize(int width, int height);

  // Runs a listed button's command as a click on it does, queued (for
  // assistive technology, which acts without the mouse); false for a
  // button that is not listed.
  bool ClickButton(const CMagicButton& button);

  // How assistive technology reads the bar: its role and name, and the name
  // of the list its tabs (buttons of role PageTab) are read in.
  void SetAccessible(AccessibleRole role, std::string name, std::string tabListName = {});
  AccessibleRole AccessibleRoleOfBar() const { return m_accRole; }
  const std::string& AccessibleNameOfBar() const { return m_accName; }
  const std::string& AccessibleNameOfTabList() const { return m_accTabListName; }

  CMagicButton* HoverButton() const { return m_pHoverButton; }
  CMagicButton* PressedButton() const { return m_pPressedButton; }

  // While OnCommand runs: the pointer event that clicked the button (its
  // release), for popups the command opens; null for commands that no
  // pointer event of this bar triggered.
  const GdkEvent* CommandEvent() const { return m_pCommandEvent; }

 protected:
  virtual bool OnInitDialog() { return true; }
  // Paints the background and the buttons; bars that draw more call this
  // first and draw on top.
  virtual void OnEraseBkgnd(cairo_t* cr);
  // A button was clicked.
  virtual void OnCommand(int /*id*/) {}
  // The window's own pointer events, before the buttons see them; a bar
  // that takes one returns true and the buttons never see it. Either way a
  // press on a bar belongs to it: it never reaches the windows below.
  virtual bool OnWindowButton(const GdkEventButton* /*event*/) { return false; }
  virtual bool OnWindowMotion(const GdkEventMotion* /*event*/) { return false; }

 private:
  CMagicButton* HitTest(CPoint point) const;
  void UpdateAccessible();
  void PostCommand(int id);
  bool PointerPosition(CPoint* point) const;
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
  static gboolean OnButtonEvent(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnEnter(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
  static void OnHierarchyChanged(GtkWidget* widget, GtkWidget* previous, gpointer self);
  static gboolean OnToplevelFocusOut(GtkWidget* widget, GdkEvent* event, gpointer self);

  CDialogTemplate m_template;
  SkinText::CFont m_font;
  std::unique_ptr<CSkinImage> m_pBackgroundImage;
  std::vector<std::unique_ptr<CMagicButton>> m_ownedButtons;
  std::deque<CMagicButton*> m_buttons;
  CMagicButton* m_pHoverButton = nullptr;
  CMagicButton* m_pPressedButton = nullptr;
  AccessibleRole m_accRole = AccessibleRole::Panel;
  std::string m_accName;
  std::string m_accTabListName;
  int m_clientWidth = 0;
  int m_clientHeight = 0;
  bool m_sizedByWindow = false;
  // Queued commands check this before they run: a bar destroyed meanwhile
  // drops them.
  std::shared_ptr<COwnerDrawDialog*> m_alive;
  // The button event being handled, handed on with the commands it posts.
  CGdkEventPtr m_pendingEvent;
  const GdkEvent* m_pCommandEvent = nullptr;
  COwnedWidget m_widget;
  std::vector<CSignalConnection> m_connections;
  CSignalConnection m_toplevelFocus;
};
