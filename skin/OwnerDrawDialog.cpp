#include "OwnerDrawDialog.h"

#include <algorithm>

#include "BarArea.h"
#include "CairoSaveGuard.h"
#include "ChildArea.h"

COwnerDrawDialog::COwnerDrawDialog() : m_alive(std::make_shared<COwnerDrawDialog*>(this)) {}

COwnerDrawDialog::~COwnerDrawDialog() {
  *m_alive = nullptr;
  if (m_widget) BarArea::Forget(m_widget.get());
  m_connections.clear();
  m_toplevelFocus.Disconnect();
}

bool COwnerDrawDialog::Create(const CDialogTemplate& tmpl, GtkWidget* parentArea) {
  m_template = tmpl;
  m_font = SkinText::MakeFont(tmpl.font.empty() ? "Sans 9" : tmpl.font);
  m_clientWidth = tmpl.width;
  m_clientHeight = tmpl.height;
  if (parentArea) {
    m_widget = COwnedWidget(BarArea::New(this));
    GtkWidget* widget = m_widget.get();
    gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_LEAVE_NOTIFY_MASK | GDK_ENTER_NOTIFY_MASK);
    auto connect = [this, widget](const char* signal, GCallback callback) {
      m_connections.emplace_back(widget, signal, callback, this);
    };
    connect("draw", G_CALLBACK(OnDraw));
    connect("button-press-event", G_CALLBACK(OnButtonEvent));
    connect("button-release-event", G_CALLBACK(OnButtonEvent));
    connect("motion-notify-event", G_CALLBACK(OnMotion));
    connect("leave-notify-event", G_CALLBACK(OnLeave));
    connect("enter-notify-event", G_CALLBACK(OnEnter));
    connect("size-allocate", G_CALLBACK(OnSizeAllocate));
    connect("hierarchy-changed", G_CALLBACK(OnHierarchyChanged));
    ChildArea::Place(parentArea, widget, CRect{0, 0, tmpl.width, tmpl.height});
  }
  const bool initialised = OnInitDialog();
  UpdateAccessible();
  return initialised;
}

CPoint COwnerDrawDialog::ClientToScreen(CPoint point) const {
  GdkWindow* window = m_widget ? gtk_widget_get_window(m_widget.get()) : nullptr;
  if (!window) return point;
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  return CPoint{x + point.x, y + point.y};
}

CMagicButton* COwnerDrawDialog::NewButton() {
  m_ownedButtons.push_back(std::make_unique<CMagicButton>());
  return m_ownedButtons.back().get();
}

void COwnerDrawDialog::InsertButton(CMagicButton* button) {
  button->m_pOwner = this;
  m_buttons.push_front(button);
}

void COwnerDrawDialog::RemoveButton(CMagicButton* button) {
  auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
  if (it != m_buttons.end()) m_buttons.erase(it);
  if (m_pHoverButton == button) m_pHoverButton = nullptr;
  if (m_pPressedButton == button) m_pPressedButton = nullptr;
  // Now, before the button can be deleted.
  UpdateAccessible();
}

void COwnerDrawDialog::DeleteButton(CMagicButton* button) {
  RemoveButton(button);
  std::erase_if(m_ownedButtons, [button](const auto& owned) { return owned.get() == button; });
}

CMagicButton* COwnerDrawDialog::FindButton(int id) const {
  for (CMagicButton* button : m_buttons) {
    if (button->m_id == id) return button;
  }
  return nullptr;
}

CMagicButton* COwnerDrawDialog::HitTest(CPoint p) const {
  for (CMagicButton* button : m_buttons) {
    const CRect& r = button->m_rect;
    if (p.x >= r.x && p.x < r.Right() && p.y >= r.y && p.y < r.Bottom()) return button;
  }
  return nullptr;
}

void COwnerDrawDialog::Invalidate() {
  if (!m_widget) return;
  gtk_widget_queue_draw(m_widget.get());
  UpdateAccessible();
}

void COwnerDrawDialog::RepaintNow() {
  if (!m_widget) return;
  Invalidate();
  // Paint before returning, where the window is on screen already.
  if (GdkWindow* window = gtk_widget_get_window(m_widget.get())) {
    if (GdkFrameClock* clock = gdk_window_get_frame_clock(window)) {
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    }
  }
}

void COwnerDrawDialog::UpdateAccessible() {
  if (m_widget) BarArea::Update(m_widget.get());
}

bool COwnerDrawDialog::ClickButton(const CMagicButton& button) {
  if (std::find(m_buttons.begin(), m_buttons.end(), &button) == m_buttons.end()) return false;
  PostCommand(button.m_id);
  return true;
}

void COwnerDrawDialog::SetAccessible(AccessibleRole role, std::string name, std::string tabListName) {
  m_accRole = role;
  m_accName = std::move(name);
  m_accTabListName = std::move(tabListName);
  UpdateAccessible();
}

void COwnerDrawDialog::Paint(cairo_t* cr) {
  const CCairoSaveGuard saved(cr);
  cairo_rectangle(cr, 0, 0, m_clientWidth, m_clientHeight);
  cairo_clip(cr);
  // The group takes the target's device scale, so on a screen of scale 2
  // the pictures in it are drawn from their double-size renderings.
  cairo_push_group(cr);
  OnEraseBkgnd(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

void COwnerDrawDialog::OnEraseBkgnd(cairo_t* cr) {
  const CRect client = ClientRect();
  if (!m_pBackgroundImage) {
    // A picture that cannot be loaded is asked for again on the next paint.
    if (const int id = GetBackgroundImageId()) m_pBackgroundImage = LoadPngResource(id);
  }
  if (m_pBackgroundImage) {
    // Every column but the last is stretched over the bar.
    const CRect source{0, 0, static_cast<int>(m_pBackgroundImage->Width()) - 1,
                       static_cast<int>(m_pBackgroundImage->Height())};
    m_pBackgroundImage->Draw(cr, client, source);
  } else {
    GdkRGBA face{240 / 255.0, 240 / 255.0, 240 / 255.0, 1.0};
    if (m_widget) gtk_style_context_lookup_color(gtk_widget_get_style_context(m_widget.get()), "theme_bg_color", &face);
    gdk_cairo_set_source_rgba(cr, &face);
    cairo_paint(cr);
  }
  for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
    CMagicButton* button = *it;
    uint32_t state = button->m_flags;
    if (button == m_pHoverButton) state |= ItemState::kHotLight;
    if (button == m_pPressedButton) state |= ItemState::kSelected;
    button->DrawItem(CMagicButton::CDrawItem{cr, button->m_rect, state, m_font.get()});
  }
}

void COwnerDrawDialog::PostCommand(int id) {
  struct Posted {
    std::weak_ptr<COwnerDrawDialog*> dialog;
    int id;
    CGdkEventPtr event;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto* posted = static_cast<Posted*>(data);
        if (auto alive = posted->dialog.lock(); alive && *alive) {
          COwnerDrawDialog* self = *alive;
          self->m_pCommandEvent = posted->event.get();
          self->OnCommand(posted->id);
          // The bar may be gone once its command has run.
          if (*alive) self->m_pCommandEvent = nullptr;
        }
        return G_SOURCE_REMOVE;
      },
      new Posted{m_alive, id, CopyEvent(m_pendingEvent.get())}, [](gpointer data) { delete static_cast<Posted*>(data); });
}

// The mouse: which button is hovered and which pressed. A click is decided
// by where the button is released.

void COwnerDrawDialog::OnLButtonDown(CPoint point) {
  CMagicButton* hit = HitTest(point);
  if (m_pPressedButton == hit) return;
  m_pHoverButton = hit;
  m_pPressedButton = hit;
  Invalidate();
}

void COwnerDrawDialog::OnLButtonUp(CPoint point) {
  CMagicButton* hit = HitTest(point);
  if (m_pHoverButton != hit || m_pPressedButton) {
    m_pHoverButton = hit;
    m_pPressedButton = nullptr;
    Invalidate();
  }
  if (hit) PostCommand(hit->m_id);
}

void COwnerDrawDialog::OnMouseMove(CPoint point) {
  CMagicButton* hit = HitTest(point);
  if (m_pHoverButton == hit) return;
  m_pHoverButton = hit;
  // A held press follows the pointer from button to button, and is
  // dropped off every button.
  if (m_pPressedButton) m_pPressedButton = hit;
  Invalidate();
}

void COwnerDrawDialog::OnMouseLeave() {
  if (!m_pHoverButton && !m_pPressedButton) return;
  m_pHoverButton = nullptr;
  m_pPressedButton = nullptr;
  RepaintNow();
}

void COwnerDrawDialog::OnKillFocus() {
  if (!m_pHoverButton) return;
  m_pHoverButton = nullptr;
  m_pPressedButton = nullptr;
  RepaintNow();
}

void COwnerDrawDialog::OnSize(int width, int height) {
  m_clientWidth = width;
  m_clientHeight = height;
  CPoint pointer;
  CMagicButton* hit = PointerPosition(&pointer) ? HitTest(pointer) : nullptr;
  if (m_pHoverButton == hit) return;
  m_pHoverButton = hit;
  if (!hit) m_pPressedButton = nullptr;
  Invalidate();
}

bool COwnerDrawDialog::PointerPosition(CPoint* point) const {
  GdkWindow* window = m_widget ? gtk_widget_get_window(m_widget.get()) : nullptr;
  if (!window) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  gdk_window_get_device_position(window, pointer, &point->x, &point->y, nullptr);
  return true;
}

gboolean COwnerDrawDialog::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<COwnerDrawDialog*>(self)->Paint(cr);
  return TRUE;
}

gboolean COwnerDrawDialog::OnButtonEvent(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<COwnerDrawDialog*>(data);
  // Every press on the bar is the bar's: passed on, the main window would
  // take it for a press on its frame and hand the pointer to the window
  // manager, which then swallows the release that makes the click.
  if (self->OnWindowButton(event)) return TRUE;
  if (event->button != GDK_BUTTON_PRIMARY) return TRUE;
  const CPoint point{static_cast<int>(event->x), static_cast<int>(event->y)};
  self->m_pendingEvent = CopyEvent(reinterpret_cast<GdkEvent*>(event));
  // The press keeps the pointer (the window system's implicit grab) until
  // the release, wherever the pointer goes meanwhile.
  if (event->type == GDK_BUTTON_PRESS) self->OnLButtonDown(point);
  if (event->type == GDK_BUTTON_RELEASE) self->OnLButtonUp(point);
  self->m_pendingEvent.reset();
  return TRUE;
}

gboolean COwnerDrawDialog::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<COwnerDrawDialog*>(data);
  if (self->OnWindowMotion(event)) return TRUE;
  self->OnMouseMove(CPoint{static_cast<int>(event->x), static_cast<int>(event->y)});
  return FALSE;
}

gboolean COwnerDrawDialog::OnEnter(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  // A pointer that jumps onto the bar brings no motion of its own.
  static_cast<COwnerDrawDialog*>(self)->OnMouseMove(CPoint{static_cast<int>(event->x), static_cast<int>(event->y)});
  return FALSE;
}

gboolean COwnerDrawDialog::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  // Crossings into a child or caused by grabs leave the pointer over the bar.
  if (event->detail != GDK_NOTIFY_INFERIOR && event->mode == GDK_CROSSING_NORMAL) {
    static_cast<COwnerDrawDialog*>(self)->OnMouseLeave();
  }
  return FALSE;
}

void COwnerDrawDialog::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto* self = static_cast<COwnerDrawDialog*>(data);
  if (!self->m_sizedByWindow || allocation->width != self->m_clientWidth ||
      allocation->height != self->m_clientHeight) {
    self->m_sizedByWindow = true;
    self->OnSize(allocation->width, allocation->height);
  }
}

void COwnerDrawDialog::OnHierarchyChanged(GtkWidget* widget, GtkWidget*, gpointer data) {
  // The bar loses its hover mark when its window loses the focus.
  auto* self = static_cast<COwnerDrawDialog*>(data);
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  if (!gtk_widget_is_toplevel(toplevel)) return;
  self->m_toplevelFocus = CSignalConnection(toplevel, "focus-out-event", G_CALLBACK(OnToplevelFocusOut), self);
}

gboolean COwnerDrawDialog::OnToplevelFocusOut(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<COwnerDrawDialog*>(self)->OnKillFocus();
  return FALSE;
}
