/*
 * Implements a windowless GTK container whose children sit at explicit rectangles. Place records a
 * rectangle and asks for a new allocation; SizeAllocate later turns the recorded rectangles into
 * real child allocations. When the size has changed, SizeAllocate first runs the size handler,
 * which may call Place again, and only then walks the children. The child list is shared by the
 * GTK container hooks and the public functions, and must stay in step with GTK's parent links.
 */
#include "ChildArea.h"

#include <algorithm>
#include <vector>

namespace {

struct PlacedChild {
  GtkWidget* widget;  // Referenced by the container (GTK's child ownership).
  CRect rect;
};

// GObject allocates this struct as zeroed memory and runs no C++ constructors, so the vector and
// the handler are held by pointer, created in init and deleted in Finalize. The parent must stay
// the first member for GObject's casts to work.
struct OrvaneChildArea {
  GtkContainer parent;
  std::vector<PlacedChild>* children;
  ChildArea::SizeHandler* sizeHandler;
  int lastWidth;
  int lastHeight;
  // True only while the size handler runs; Place then skips queueing another allocation.
  bool allocating;
};

struct OrvaneChildAreaClass {
  GtkContainerClass parentClass;
};

GType orvane_child_area_get_type();
G_DEFINE_TYPE(OrvaneChildArea, orvane_child_area, GTK_TYPE_CONTAINER)

OrvaneChildArea* AsArea(GtkWidget* w) {
  return G_TYPE_CHECK_INSTANCE_CAST(w, orvane_child_area_get_type(), OrvaneChildArea);
}

// The pointer returned goes into the vector, so it is good only until a child is added or removed.
PlacedChild* FindChild(OrvaneChildArea* area, GtkWidget* child) {
  for (PlacedChild& c : *area->children) {
    if (c.widget == child) return &c;
  }
  return nullptr;
}

void orvane_child_area_init(OrvaneChildArea* self) {
  gtk_widget_set_has_window(GTK_WIDGET(self), FALSE);
  self->children = new std::vector<PlacedChild>();
  self->sizeHandler = new ChildArea::SizeHandler();
  // No real allocation has size -1, so the first one always counts as a change and runs the
  // handler.
  self->lastWidth = -1;
  self->lastHeight = -1;
  self->allocating = false;
}

void Finalize(GObject* object) {
  OrvaneChildArea* self = AsArea(GTK_WIDGET(object));
  delete self->children;
  delete self->sizeHandler;
  G_OBJECT_CLASS(orvane_child_area_parent_class)->finalize(object);
}

void Add(GtkContainer* container, GtkWidget* child) {
  ChildArea::Place(GTK_WIDGET(container), child, CRect{});
}

void Remove(GtkContainer* container, GtkWidget* child) {
  OrvaneChildArea* self = AsArea(GTK_WIDGET(container));
  auto it = std::find_if(self->children->begin(), self->children->end(),
                         [child](const PlacedChild& c) { return c.widget == child; });
  if (it == self->children->end()) return;
  // Visibility is read first because unparenting may drop the last reference to the child, after
  // which it must not be touched.
  const bool wasVisible = gtk_widget_get_visible(child);
  self->children->erase(it);
  gtk_widget_unparent(child);
  if (wasVisible) gtk_widget_queue_resize(GTK_WIDGET(container));
}

void Forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
  OrvaneChildArea* self = AsArea(GTK_WIDGET(container));
  // The callback may remove children (destruction does), so walk a copy.
  std::vector<GtkWidget*> widgets;
  for (const PlacedChild& c : *self->children) widgets.push_back(c.widget);
  for (GtkWidget* w : widgets) callback(w, data);
}

// The container has no window of its own, so child positions are relative to its parent's window
// and need the container's offset added. With the container at (10, 20), a rectangle at (5, -30)
// lands at (15, -10).
void AllocateChild(GtkAllocation* own, const PlacedChild& c) {
  if (!gtk_widget_get_visible(c.widget)) return;
  // GTK wants a size request before an allocation; the rectangle decides.
  GtkRequisition ignored;
  gtk_widget_get_preferred_size(c.widget, &ignored, nullptr);
  // Window systems take no negative sizes; a rectangle computed as negative
  // is shown as empty.
  GtkAllocation a{own->x + c.rect.x, own->y + c.rect.y, std::max(c.rect.width, 0),
                  std::max(c.rect.height, 0)};
  gtk_widget_size_allocate(c.widget, &a);
}

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  OrvaneChildArea* self = AsArea(widget);
  gtk_widget_set_allocation(widget, allocation);
  // A move without a size change skips the handler, but the loop below still runs, since the
  // children's positions depend on the container's.
  if (allocation->width != self->lastWidth || allocation->height != self->lastHeight) {
    self->lastWidth = allocation->width;
    self->lastHeight = allocation->height;
    if (*self->sizeHandler) {
      // Places made by the handler are picked up by the loop below.
      self->allocating = true;
      (*self->sizeHandler)(allocation->width, allocation->height);
      self->allocating = false;
    }
  }
  for (const PlacedChild& c : *self->children) AllocateChild(allocation, c);
}

void PreferredZero(GtkWidget*, int* minimum, int* natural) {
  *minimum = 0;
  *natural = 0;
}

GType ChildType(GtkContainer*) { return GTK_TYPE_WIDGET; }

void orvane_child_area_class_init(OrvaneChildAreaClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
  widgetClass->size_allocate = SizeAllocate;
  widgetClass->get_preferred_width = PreferredZero;
  widgetClass->get_preferred_height = PreferredZero;
  GtkContainerClass* containerClass = GTK_CONTAINER_CLASS(klass);
  containerClass->add = Add;
  containerClass->remove = Remove;
  containerClass->forall = Forall;
  containerClass->child_type = ChildType;
}

}  // namespace

namespace ChildArea {

GtkWidget* New() { return GTK_WIDGET(g_object_new(orvane_child_area_get_type(), nullptr)); }

void Place(GtkWidget* area, GtkWidget* child, const CRect& rect) {
  OrvaneChildArea* self = AsArea(area);
  if (PlacedChild* placed = FindChild(self, child)) {
    placed->rect = rect;
    // During the handler the new rectangle is enough: SizeAllocate's loop reads it right
    // afterwards.
    if (!self->allocating) gtk_widget_queue_allocate(area);
    return;
  }
  self->children->push_back(PlacedChild{child, rect});
  // Takes over a floating reference or adds one to an owned child; Remove gives it back through
  // gtk_widget_unparent.
  gtk_widget_set_parent(child, area);
}

CRect PlacedRect(GtkWidget* area, GtkWidget* child) {
  const PlacedChild* placed = FindChild(AsArea(area), child);
  return placed ? placed->rect : CRect{};
}

// Setting a handler does not call it. If the area already has its size, the first call comes when
// that size next changes. An empty handler turns the calls off.
void SetSizeHandler(GtkWidget* area, SizeHandler handler) {
  *AsArea(area)->sizeHandler = std::move(handler);
}

}  // namespace ChildArea
