// The page area on a desktop without a compositor: what a window uncovers is
// painted again.

#include <gtest/gtest.h>

#include "GObjectRef.h"
#include "MainLoop.h"
#include "MainWindowFixture.h"
#include "OwnedWidget.h"

namespace {

// The screen's pixels in rect, as the X server holds them.
CGObjectRef<GdkPixbuf> ScreenPixels(const CRect& rect) {
  return CGObjectRef<GdkPixbuf>::Adopt(
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.x, rect.y, rect.width, rect.height));
}

// How many pixels of two pictures of one size differ.
int Differing(GdkPixbuf* a, GdkPixbuf* b) {
  const int width = gdk_pixbuf_get_width(a), height = gdk_pixbuf_get_height(a);
  const int channels = gdk_pixbuf_get_n_channels(a), stride = gdk_pixbuf_get_rowstride(a);
  const guchar* pa = gdk_pixbuf_read_pixels(a);
  const guchar* pb = gdk_pixbuf_read_pixels(b);
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int at = y * stride + x * channels;
      differing += pa[at] != pb[at] || pa[at + 1] != pb[at + 1] || pa[at + 2] != pb[at + 2];
    }
  }
  return differing;
}

class RepaintTest : public CMainWindowFixture {
 protected:
  bool WaitForTheWindow() {
    return RunUntil([&] {
      int x = -1, y = -1;
      gtk_window_get_position(m_dlg->GetWindow(), &x, &y);
      return gtk_widget_get_mapped(GTK_WIDGET(m_dlg->GetWindow())) && x == 169 && y == 0;
    });
  }
};

TEST_F(RepaintTest, WhatAWindowThatTakesNoFocusUncoversIsPaintedAgain) {
  // A still page whose every row differs, so a row painted from another
  // shows.
  OpenMainWindow("<title>Still</title><body style='margin:0;height:100vh;"
                 "background:linear-gradient(#102030,#f0e0d0)'><h1>Still page</h1>");
  ASSERT_TRUE(WaitForTheWindow());
  ASSERT_TRUE(RunUntil([&] { return TabText(0) == "Still"; }));
  RunFor(1000);
  // Near the top of the page and nearer its middle.
  for (const CRect& covered : {CRect{400, 80, 300, 80}, CRect{400, 330, 300, 80}}) {
    SCOPED_TRACE(covered.y);
    const CGObjectRef<GdkPixbuf> before = ScreenPixels(covered);
    COwnedWidget popup(gtk_window_new(GTK_WINDOW_POPUP));
    gtk_window_move(GTK_WINDOW(popup.get()), covered.x, covered.y);
    gtk_window_set_default_size(GTK_WINDOW(popup.get()), covered.width, covered.height);
    gtk_widget_show(popup.get());
    ASSERT_TRUE(RunUntil([&] { return Differing(before.get(), ScreenPixels(covered).get()) > 1000; }))
        << "the popup did not cover the page";
    gtk_widget_hide(popup.get());
    EXPECT_TRUE(RunUntil([&] { return Differing(before.get(), ScreenPixels(covered).get()) == 0; }, 3000))
        << Differing(before.get(), ScreenPixels(covered).get()) << " pixels were not painted again";
  }
}

}  // namespace
