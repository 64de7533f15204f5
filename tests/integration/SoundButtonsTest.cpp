// A game's sound buttons on a machine where nothing answers them: no sound
// server and no mixer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChildArea.h"
#include "MainLoop.h"
#include "MessageBoxAnswerer.h"
#include "OwnedWidget.h"
#include "SoundOutput.h"
#include "TempDir.h"
#include "ToolbarDelegate.h"
#include "ToolbarDialog.h"

namespace {

// Stands in for the main window: its actions do nothing and it is never full screen, so the
// toolbar can be tested without tabs or pages.
class CQuietWindow : public IToolbarDelegate {
 public:
  void ToggleFullScreen() override {}
  bool IsFullScreen() const override { return false; }
  void ReloadCurrentPage() override {}
  void ClearCache() override {}
  void ClearCookies() override {}
  void OpenUrlIfLoggedIn(const std::string&) override {}
};

TEST(SoundButtonsTest, WithNothingToActOnEachPressSaysSoOnceAndTheMuteButtonClaimsNothing) {
  CTempDir dir;
  // Both ways to a sound device lead nowhere: the socket path lies in a fresh folder where no
  // server listens, and the mixer's name is made up.
  CSoundOutput sound({"unix:" + (dir / "no-server"), "orvane_no_such_device"});
  CQuietWindow window;
  COwnedWidget top(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* area = ChildArea::New();
  gtk_container_add(GTK_CONTAINER(top.get()), area);
  CToolbarDialog toolbar("http://pay.example/", "http://help.example/", sound, window);
  toolbar.Create(DialogTemplates::Get(DialogTemplates::kToolbar), area);
  ChildArea::Place(area, toolbar.GetWidget(), CRect{0, 0, 1024, 30});
  gtk_window_set_default_size(GTK_WINDOW(top.get()), 1024, 30);
  gtk_widget_show_all(top.get());
  // Nothing is said before a press.
  RunFor(500);

  CMessageBoxAnswerer answerer({GTK_RESPONSE_OK});
  const CMagicButton* mute = toolbar.FindButton(CToolbarDialog::kIdMute);
  size_t presses = 0;
  // Mute comes first and last, so its second press shows that the failed presses before it left
  // nothing switched.
  for (const int id : {CToolbarDialog::kIdMute, CToolbarDialog::kIdVolumeUp, CToolbarDialog::kIdVolumeDown,
                       CToolbarDialog::kIdMute}) {
    const CRect& r = toolbar.FindButton(id)->Rect();
    const CPoint centre{r.x + r.width / 2, r.y + r.height / 2};
    // Press and release at the button's centre make one click, given to the toolbar directly
    // without the real pointer.
    toolbar.OnLButtonDown(centre);
    toolbar.OnLButtonUp(centre);
    ++presses;
    ASSERT_TRUE(RunUntil([&] { return answerer.Boxes().size() == presses; })) << id;
    // The wait above ends at the first box; running on a little lets a second one for the same
    // press appear and be counted.
    RunFor(200);
    ASSERT_EQ(answerer.Boxes().size(), presses) << "one box a press";
    EXPECT_EQ(answerer.Boxes().back().text, "没有可用的声音设备。");
    EXPECT_EQ(answerer.Boxes().back().icon, "dialog-error");
    // Nothing was muted, so the button must not look pressed, whichever of the three was clicked.
    EXPECT_FALSE(mute->IsChecked());
  }
}

}  // namespace
