// The bars' mouse machine, row by row, without a window: presses, moves and
// releases in client coordinates, and the commands they queue.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "MainLoop.h"
#include "OwnerDrawDialog.h"
#include "PixelSurface.h"

namespace {

// A bar that records its commands instead of acting on them. A test that destroys the bar passes
// in its own vector, because m_ownLog goes with the bar.
class CTestBar : public COwnerDrawDialog {
 public:
  // Where the commands go; a log of the bar's own unless given one that
  // outlives it.
  explicit CTestBar(std::vector<int>* log = nullptr) : commands(log ? *log : m_ownLog) {}
  // Declared before m_ownLog, so it may be bound to a vector that is not constructed yet. That
  // holds as long as nothing uses it until the constructor's body.
  std::vector<int>& commands;
  // The id and rectangle are set before the insertion, so the button is complete once the bar
  // lists it.
  CMagicButton* Add(int id, CRect rect) {
    CMagicButton* button = NewButton();
    button->SetId(id);
    button->SetRect(rect);
    InsertButton(button);
    return button;
  }

 protected:
  void OnCommand(int id) override { commands.push_back(id); }

 private:
  std::vector<int> m_ownLog;
};

// Two buttons side by side; a gap between them.
class OwnerDrawDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    m_bar.Create(CDialogTemplate{1, 100, 30, "Sans 9", {}}, nullptr);
    // Rectangles are x, y, width and height: button 2 covers x 40 to 59 and button 1 x 0 to 19,
    // which leaves 20 to 39 as the gap.
    m_b = m_bar.Add(2, CRect{40, 0, 20, 30});
    m_a = m_bar.Add(1, CRect{0, 0, 20, 30});
  }
  // The commands queued so far, once the main loop has run them.
  std::vector<int> Commands() {
    // The log is not emptied here, so a second call returns the earlier commands too.
    RunPending();
    return m_bar.commands;
  }

  static constexpr CPoint kOnA{5, 5}, kOnB{45, 5}, kGap{30, 5}, kOutside{500, 5};
  CTestBar m_bar;
  CMagicButton* m_a = nullptr;
  CMagicButton* m_b = nullptr;
};

TEST_F(OwnerDrawDialogTest, AClickPressesThenQueuesItsCommand) {
  m_bar.OnMouseMove(kOnA);
  EXPECT_EQ(m_bar.HoverButton(), m_a);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  m_bar.OnLButtonDown(kOnA);
  EXPECT_EQ(m_bar.PressedButton(), m_a);
  m_bar.OnLButtonUp(kOnA);
  EXPECT_EQ(m_bar.HoverButton(), m_a);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  // Queued: nothing runs inside the release handler.
  EXPECT_TRUE(m_bar.commands.empty());
  EXPECT_EQ(Commands(), std::vector<int>{1});
}

// The pointer jumps from A to B with no move over the gap between them. The press mark goes along,
// and the release clicks 2 although the press began on 1.
TEST_F(OwnerDrawDialogTest, ThePressFollowsThePointerToAnotherButton) {
  m_bar.OnLButtonDown(kOnA);
  m_bar.OnMouseMove(kOnB);
  EXPECT_EQ(m_bar.HoverButton(), m_b);
  EXPECT_EQ(m_bar.PressedButton(), m_b);
  m_bar.OnLButtonUp(kOnB);
  EXPECT_EQ(Commands(), std::vector<int>{2});
}

// The place of the release decides the click. The press hit no button, so no press mark appears,
// yet the command is still queued.
TEST_F(OwnerDrawDialogTest, APressOnEmptySpaceReleasedOverAButtonClicksIt) {
  m_bar.OnLButtonDown(kGap);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  m_bar.OnMouseMove(kOnA);
  EXPECT_EQ(m_bar.HoverButton(), m_a);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  m_bar.OnLButtonUp(kOnA);
  EXPECT_EQ(Commands(), std::vector<int>{1});
}

// Crossing the gap ends the press mark for good, unlike a direct move to another button; the
// release over A clicks it all the same.
TEST_F(OwnerDrawDialogTest, LeavingAButtonDropsThePressComingBackShowsHover) {
  m_bar.OnLButtonDown(kOnA);
  m_bar.OnMouseMove(kGap);
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  m_bar.OnMouseMove(kOnA);
  EXPECT_EQ(m_bar.HoverButton(), m_a);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  m_bar.OnLButtonUp(kOnA);
  EXPECT_EQ(Commands(), std::vector<int>{1});
}

// No move comes before the release, so the release itself has to update the hover mark from its
// own position.
TEST_F(OwnerDrawDialogTest, AReleaseOutsideEveryButtonClicksNothing) {
  m_bar.OnLButtonDown(kOnA);
  m_bar.OnLButtonUp(kOutside);
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(OwnerDrawDialogTest, LeavingTheBarOrLosingFocusClearsTheMarks) {
  m_bar.OnLButtonDown(kOnA);
  m_bar.OnMouseLeave();
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  // Sets both marks again, so that the loss of focus has something to clear.
  m_bar.OnMouseMove(kOnB);
  m_bar.OnLButtonDown(kOnB);
  m_bar.OnKillFocus();
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
}

// Button 1 spans x 0 to 19 and y 0 to 29: (19, 29) is its last pixel, while x 20 and y 30 are the
// first ones outside.
TEST_F(OwnerDrawDialogTest, HitTestingUsesExclusiveRightAndBottomEdges) {
  m_bar.OnMouseMove(CPoint{19, 29});
  EXPECT_EQ(m_bar.HoverButton(), m_a);
  m_bar.OnMouseMove(CPoint{20, 5});
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
  m_bar.OnMouseMove(CPoint{5, 30});
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
}

TEST_F(OwnerDrawDialogTest, TheFrontButtonWinsWhereButtonsOverlap) {
  // Spans x 10 to 49, so x 15 lies in button 1 as well. The button added last is in front.
  CMagicButton* top = m_bar.Add(3, CRect{10, 0, 40, 30});
  m_bar.OnLButtonDown(CPoint{15, 5});
  m_bar.OnLButtonUp(CPoint{15, 5});
  EXPECT_EQ(Commands(), std::vector<int>{3});
  EXPECT_EQ(m_bar.FindButton(3), top);
  EXPECT_EQ(m_bar.FindButton(9), nullptr);
}

TEST_F(OwnerDrawDialogTest, RemovingAButtonForgetsItsMarks) {
  m_bar.OnLButtonDown(kOnA);
  m_bar.RemoveButton(m_a);
  EXPECT_EQ(m_bar.HoverButton(), nullptr);
  EXPECT_EQ(m_bar.PressedButton(), nullptr);
  // The release falls where the removed button was and must find nothing there.
  m_bar.OnLButtonUp(kOnA);
  EXPECT_TRUE(Commands().empty());
  m_bar.DeleteButton(m_b);
  EXPECT_TRUE(m_bar.Buttons().empty());
}

TEST_F(OwnerDrawDialogTest, ACommandQueuedByABarThatIsGoneIsDropped) {
  std::vector<int> log;
  auto bar = std::make_unique<CTestBar>(&log);
  bar->Create(CDialogTemplate{1, 100, 30, "Sans 9", {}}, nullptr);
  bar->Add(7, CRect{0, 0, 10, 10});
  bar->OnLButtonDown(CPoint{1, 1});
  bar->OnLButtonUp(CPoint{1, 1});
  // Queued behind the gone bar's: a click on a bar that stays.
  m_bar.OnLButtonDown(kOnA);
  m_bar.OnLButtonUp(kOnA);
  // The command is still queued at this point. That the later 1 arrives shows the queue went on
  // past the dropped one.
  bar.reset();
  EXPECT_EQ(Commands(), std::vector<int>{1});
  EXPECT_TRUE(log.empty());
}

TEST_F(OwnerDrawDialogTest, AClickWithoutTheMouseIsQueuedAsTheMousesIs) {
  EXPECT_TRUE(m_bar.ClickButton(*m_b));
  EXPECT_TRUE(m_bar.commands.empty());
  EXPECT_EQ(Commands(), std::vector<int>{2});
  // A button taken off the bar is no longer clicked.
  m_bar.RemoveButton(m_a);
  // RemoveButton leaves the object itself alive, so it can still be passed here; the unchanged log
  // below shows that nothing was queued.
  EXPECT_FALSE(m_bar.ClickButton(*m_a));
  EXPECT_EQ(Commands(), std::vector<int>{2});
}

// A bar with no background picture fills with the face colour, then draws
// its buttons from the last listed to the first.
class CPaintedButton : public CMagicButton {
 public:
  explicit CPaintedButton(double grey) : m_grey(grey) {}
  void DrawItem(const CDrawItem& d) override {
    cairo_set_source_rgb(d.cr, m_grey, m_grey, m_grey);
    cairo_rectangle(d.cr, d.rcItem.x, d.rcItem.y, d.rcItem.width, d.rcItem.height);
    cairo_fill(d.cr);
    // Kept so that the test can read which state flags the bar passed while painting.
    lastState = d.itemState;
  }
  uint32_t lastState = 0;

 private:
  double m_grey;
};

TEST(OwnerDrawDialogPaintTest, PaintsFaceColourThenButtonsFrontOnTopWithTheirStates) {
  CTestBar bar;
  bar.Create(CDialogTemplate{1, 60, 20, "Sans 9", {}}, nullptr);
  // Black behind, white in front: back covers x 0 to 29 and front x 20 to 49, so they overlap from
  // 20 to 29.
  CPaintedButton back(0.0), front(1.0);
  back.SetRect(CRect{0, 0, 30, 20});
  front.SetRect(CRect{20, 0, 30, 20});
  front.SetChecked(true);
  bar.InsertButton(&back);
  bar.InsertButton(&front);
  bar.OnMouseMove(CPoint{25, 5});
  bar.OnLButtonDown(CPoint{25, 5});

  CPixelSurface surface(60, 20);
  bar.Paint(surface.Cr());
  // x 55 is on neither button and shows the face colour, x 5 is on back alone, and x 25 is on
  // both, where front must win.
  EXPECT_EQ(surface.At(55, 10), Opaque(240, 240, 240));
  EXPECT_EQ(surface.At(5, 10), Opaque(0, 0, 0));
  EXPECT_EQ(surface.At(25, 10), Opaque(255, 255, 255));
  EXPECT_EQ(front.lastState, ItemState::kChecked | ItemState::kHotLight | ItemState::kSelected);
  EXPECT_EQ(back.lastState, 0u);
  // The buttons are locals declared after the bar and are destroyed before it, so they are taken
  // off first.
  bar.RemoveButton(&back);
  bar.RemoveButton(&front);
}

}  // namespace
