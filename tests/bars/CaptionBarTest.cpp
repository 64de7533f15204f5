// The caption bar without a window: its tab strip and their ids, button
// layout, the window buttons' requests and looks, and the double press.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <vector>

#include "CaptionBar.h"
#include "CaptionBarRecorders.h"
#include "DoublePress.h"
#include "FrameHitTest.h"
#include "MainLoop.h"
#include "PixelSurface.h"
#include "Resources.h"
#include "TabLayout.h"
#include "TempDir.h"

namespace {

class CaptionBarTest : public testing::Test {
 protected:
  // The 1024 × 60 size is what the expected rectangles rest on: the tabs end at y 60, and the
  // window buttons are measured back from x 1024.
  void SetUp() override {
    m_bar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), nullptr);
    m_bar.OnSize(1024, 60);
  }
  // The home tab and four games, the last current.
  void ShowFiveTabs() {
    // The second field decides whether a tab gets a close button; the home tab has none, and its
    // key is empty.
    m_strip.tabs = {{"", false, "大厅"}, {"k1", true, "一"}, {"k2", true, "二"}, {"k3", true, "三"}, {"k4", true, "四"}};
    m_strip.current = 4;
    // The recorder announces nothing by itself, so the bar has to be told after each change to its
    // tabs or current index.
    m_bar.OnTabsChanged();
  }
  CRect TabRect(int i) const { return m_bar.TabButtons()[i]->Rect(); }
  const CMagicButton* Close(int i) const { return m_bar.CloseButtonOf(i); }
  bool Checked(int i) const { return m_bar.TabButtons()[i]->IsChecked(); }
  // Sends the press and release to the bar and not to the button, so the bar's own choice between
  // overlapping buttons is tested too. The close button at (449, 33), 11 × 11, is clicked at (454,
  // 38), which also lies inside its tab.
  void Click(const CMagicButton* button) {
    const CRect& r = button->Rect();
    const CPoint centre{r.x + r.width / 2, r.y + r.height / 2};
    m_bar.OnLButtonDown(centre);
    m_bar.OnLButtonUp(centre);
    RunPending();
  }

  // Serves the bar both as its model and as its delegate. It is declared before the bar because it
  // is passed to the bar's constructor, and so it is also destroyed after it.
  CRecordingStrip m_strip;
  CCaptionBar m_bar{"www.orvane.example", m_strip, m_strip};
};

// No OnTabsChanged is sent here, so the one tab must come from the recorder's default entry,
// picked up while the bar is set up.
TEST_F(CaptionBarTest, StartsWithTheHomeTab) {
  ASSERT_EQ(m_bar.TabButtons().size(), 1u);
  EXPECT_EQ(m_bar.TabButtons()[0]->Id(), 2000);
  EXPECT_EQ(Close(0), nullptr);
  EXPECT_TRUE(Checked(0));
  EXPECT_EQ(m_bar.Avatar().Rect(), (CRect{7, 7, 48, 48}));
  EXPECT_EQ(m_bar.Avatar().IconImages().m_width, 50u) << "the logged-out picture";
  EXPECT_EQ(m_bar.Title().Text(), "Orvane");
  EXPECT_EQ(m_bar.Title().Rect().x, 58);
  EXPECT_EQ(m_bar.Title().Rect().y, 10);
  EXPECT_EQ(m_bar.Title().TextColorFor(Hover), Rgb(255, 255, 255));
}

struct TabLayoutCase {
  int index;
  TabLayout::CRects expected;
  // GoogleTest finds this through the argument's type and prints its text for the parameter,
  // instead of the raw bytes of the struct.
  friend void PrintTo(const TabLayoutCase& c, std::ostream* os) { *os << "tab " << c.index; }
};

class TabLayoutTest : public testing::TestWithParam<TabLayoutCase> {};

// Tab i starts at 160 + 155 × i and is 150 wide, which leaves 5 pixels between tabs; its top is 60
// - 32 = 28. The close button sits 134 right of the tab's left edge and 5 below its top, so tab 4
// starts at 780 and its close button at 914.
TEST_P(TabLayoutTest, TabsStandEvery155PixelsOnTheBottomEdge) {
  EXPECT_EQ(TabLayout::At(GetParam().index, 60), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tabs, TabLayoutTest,
                         testing::Values(TabLayoutCase{0, {{160, 28, 150, 32}, {294, 33, 11, 11}}},
                                         TabLayoutCase{1, {{315, 28, 150, 32}, {449, 33, 11, 11}}},
                                         TabLayoutCase{2, {{470, 28, 150, 32}, {604, 33, 11, 11}}},
                                         TabLayoutCase{3, {{625, 28, 150, 32}, {759, 33, 11, 11}}},
                                         TabLayoutCase{4, {{780, 28, 150, 32}, {914, 33, 11, 11}}}));

// The home tab takes id 2000, and each closable tab after it takes two, its own and then its close
// button's: 2001 and 2002 for k1, up to 2007 and 2008 for k4.
TEST_F(CaptionBarTest, DrawsTheTabsItIsGivenWithTheirCloseButtons) {
  ShowFiveTabs();
  ASSERT_EQ(m_bar.TabButtons().size(), 5u);
  EXPECT_EQ(TabRect(0), (CRect{160, 28, 150, 32}));
  EXPECT_EQ(TabRect(4), (CRect{780, 28, 150, 32}));
  EXPECT_EQ(Close(0), nullptr);
  ASSERT_NE(Close(1), nullptr);
  EXPECT_EQ(Close(1)->Rect(), (CRect{449, 33, 11, 11}));
  EXPECT_EQ(Close(1)->Id(), 2002);
  EXPECT_EQ(m_bar.TabButtons()[1]->Id(), 2001);
  EXPECT_EQ(m_bar.TabButtons()[3]->Text(), "三");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Checked(i)) << i;
  EXPECT_TRUE(Checked(4));
  // The close button lies over its tab and takes the click there.
  EXPECT_EQ(m_bar.Buttons().front()->Id(), 2008);
}

TEST_F(CaptionBarTest, AClosedTabsButtonsGoAndTheOthersMoveLeft) {
  ShowFiveTabs();
  // Kept from before the change to check identity afterwards: k3 moves from index 3 to 2 when k2
  // goes, and must still be this very button.
  const CMagicButton* third = m_bar.TabButtons()[3];
  // Takes out k2, whose tab and close button had the ids 2003 and 2004; those are the two that
  // must no longer be found below.
  m_strip.tabs.erase(m_strip.tabs.begin() + 2);
  // The index has to change with the list, as the old value of 4 would lie past the four tabs that
  // are left.
  m_strip.current = 2;
  m_bar.OnTabsChanged();
  ASSERT_EQ(m_bar.TabButtons().size(), 4u);
  // The same button, moved: it keeps its hover and press state.
  EXPECT_EQ(m_bar.TabButtons()[2], third);
  EXPECT_EQ(TabRect(2), (CRect{470, 28, 150, 32}));
  EXPECT_EQ(Close(2)->Rect(), (CRect{604, 33, 11, 11}));
  EXPECT_TRUE(Checked(2));
  EXPECT_EQ(m_bar.FindButton(2003), nullptr);
  EXPECT_EQ(m_bar.FindButton(2004), nullptr);
}

// The recorder only writes the requests down, so no tab closes or becomes current between the
// clicks and the indexes stay valid. The home tab's empty key leaves "tab " with nothing after the
// space.
TEST_F(CaptionBarTest, ClicksOnATabAndItsCloseButtonReportTheTab) {
  ShowFiveTabs();
  Click(m_bar.TabButtons()[2]);
  Click(Close(3));
  Click(m_bar.TabButtons()[0]);
  EXPECT_EQ(m_strip.reports, (std::vector<std::string>{"tab k2", "close k3", "tab "}));
}

TEST_F(CaptionBarTest, FreedIdsAreReusedLowestFirst) {
  ShowFiveTabs();
  // The later index goes first, so that the earlier one still points at k1. This frees 2005 and
  // 2006 from k3, then 2001 and 2002 from k1.
  m_strip.tabs.erase(m_strip.tabs.begin() + 3);
  m_strip.tabs.erase(m_strip.tabs.begin() + 1);
  // k5 takes the lowest free ids, 2001 for its tab and 2002 for its close button. k6 cannot be
  // closed, so it takes only 2005 and leaves 2006 free.
  m_strip.tabs.push_back({"k5", true, "五"});
  m_strip.tabs.push_back({"k6", false, "六"});
  m_strip.current = 4;
  m_bar.OnTabsChanged();
  std::vector<std::pair<int, int>> ids;
  // A tab without a close button is written as 0, which cannot be mistaken for an id here, as they
  // start at 2000.
  for (int i = 0; i < 5; ++i) ids.emplace_back(m_bar.TabButtons()[i]->Id(), Close(i) ? Close(i)->Id() : 0);
  EXPECT_EQ(ids, (std::vector<std::pair<int, int>>{{2000, 0}, {2003, 2004}, {2007, 2008}, {2001, 2002}, {2005, 0}}));
  // A click on a reused id reaches the tab that has it now.
  Click(Close(3));
  EXPECT_EQ(m_strip.reports, std::vector<std::string>{"close k5"});
}

// A skin picture of the program's resources, decoded.
std::unique_ptr<CPixelSurface> ResourcePicture(const std::string& path) {
  GBytes* bytes = Resources::Lookup(path);
  // An empty surface lets the caller's size check fail with a message, where a null pointer would
  // crash the test.
  if (!bytes) return std::make_unique<CPixelSurface>(0, 0);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  CTempDir folder;
  WriteFile(folder / "picture.png", std::string(data, size));
  g_bytes_unref(bytes);
  // The surface is built from a file, so the bytes go through a temporary one. The return value is
  // made before folder is destroyed, so the file is still there while it is read.
  return std::make_unique<CPixelSurface>((folder / "picture.png").c_str());
}

// The box of the pixels in area (in the surface's own pixels) that are
// nearly white.
CRect WhiteInk(const CPixelSurface& s, const CRect& area) {
  // Without any white pixel the box stays at INT_MAX with a negative size, which no comparison in
  // the test takes for real ink.
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.y; y < area.Bottom(); ++y) {
    for (int x = area.x; x < area.Right(); ++x) {
      const CPixelSurface::Pixel p = s.At(x, y);
      // All three channels must reach 200, so the brighter part of a smoothed edge counts as ink:
      // a grey of 210 does, one of 150 does not.
      if (p.r < 200 || p.g < 200 || p.b < 200) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      // Right and bottom are exclusive, so a single pixel at x 5 gives left 5, right 6 and a width
      // of 1.
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  return CRect{left, top, right - left, bottom - top};
}

struct ScaleCase {
  int scale;
  const char* closePicture;
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "scale " << c.scale; }
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CaptionBarScaleTest : public CaptionBarTest, public testing::WithParamInterface<ScaleCase> {};

// On a screen of scale 2 the bar is composed in a surface of that scale,
// so its pictures come from their double-size renderings, not from the
// others enlarged; its text stands where it stands at scale 1.
TEST_P(CaptionBarScaleTest, PicturesComeFromTheRenderingOfTheTargetsScale) {
  const int scale = GetParam().scale;
  CPixelSurface surface(1024, 60, scale);
  m_bar.Paint(surface.Cr());
  const std::unique_ptr<CPixelSurface> close = ResourcePicture(GetParam().closePicture);
  // Checked before the loops, as their bounds come from this picture: an empty one would compare
  // nothing and pass.
  ASSERT_EQ(close->Width(), 33 * scale);
  ASSERT_EQ(close->Height(), 17 * scale);
  // The close button is opaque, at the bar's top-right corner.
  for (int y = 0; y < close->Height(); ++y) {
    // Pixels are read in the surface's own resolution, so the button's first column is 991 at
    // scale 1 and 1982 at scale 2. The assertion stops at the first difference, which keeps a
    // wrong picture from printing a line for every pixel.
    for (int x = 0; x < close->Width(); ++x) {
      ASSERT_EQ(surface.At((1024 - 33) * scale + x, y), close->At(x, y)) << x << "," << y;
    }
  }
  // The title "Orvane" is laid out at (58, 10) in both: its white strokes
  // stand within a logical pixel of where they stand at scale 1.
  const CRect ink = WhiteInk(surface, CRect{58 * scale, 10 * scale, 100 * scale, 20 * scale});
  // The position is rounded down and the size up, so half a logical pixel still counts: at scale 2
  // an ink width of 81 becomes 41.
  const CRect logical{ink.x / scale, ink.y / scale, (ink.width + scale - 1) / scale, (ink.height + scale - 1) / scale};
  EXPECT_NEAR(logical.x, 60, 1);
  EXPECT_NEAR(logical.y, 15, 1);
  EXPECT_NEAR(logical.width, 41, 1);
  EXPECT_NEAR(logical.height, 9, 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, CaptionBarScaleTest,
                         testing::Values(ScaleCase{1, "/orvane/skin/1019.png"},
                                         ScaleCase{2, "/orvane/skin/1019@2x.png"}));

struct WidthCase {
  int width;
  friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.width; }
};

class WindowButtonLayoutTest : public CaptionBarTest, public testing::WithParamInterface<WidthCase> {};

// The offsets add up from the right edge: 33 for close, 27 more for maximise (60) and 27 more for
// minimise (87). The menu button is 28 wide and stands 10 pixels further left, hence 125. At width
// 200 the four start at 167, 140, 113 and 75.
TEST_P(WindowButtonLayoutTest, FlushWithTheTopAndRightEdges) {
  const int w = GetParam().width;
  // Replaces the width of 1024 that SetUp gave, so this also covers moving the buttons when the
  // bar is resized.
  m_bar.OnSize(w, 60);
  EXPECT_EQ(m_bar.FindButton(CCaptionBar::kIdClose)->Rect(), (CRect{w - 33, 0, 33, 17}));
  EXPECT_EQ(m_bar.FindButton(CCaptionBar::kIdMaximise)->Rect(), (CRect{w - 60, 0, 27, 17}));
  EXPECT_EQ(m_bar.FindButton(CCaptionBar::kIdMinimise)->Rect(), (CRect{w - 87, 0, 27, 17}));
  EXPECT_EQ(m_bar.MenuButton().Rect(), (CRect{w - 125, 0, 28, 28}));
}

INSTANTIATE_TEST_SUITE_P(Widths, WindowButtonLayoutTest, testing::Values(WidthCase{1024}, WidthCase{1362},
                                                                        WidthCase{1916}, WidthCase{200}));

// A click on the maximise button only sends a request. The recorder changes nothing in answer, so
// the button must still read as maximise after the clicks; its name and picture follow
// SetRestoreLook alone.
TEST_F(CaptionBarTest, TheWindowButtonsAskAndTheMaximiseButtonShowsTheState) {
  Click(m_bar.FindButton(CCaptionBar::kIdMinimise));
  Click(m_bar.FindButton(CCaptionBar::kIdMaximise));
  Click(m_bar.FindButton(CCaptionBar::kIdClose));
  EXPECT_EQ(m_strip.reports, (std::vector<std::string>{"minimise", "maximise or restore", "close window"}));

  // A reader hears the button as what it does, and it shows the picture
  // of that: the restore picture's two frames, or the maximise picture's
  // one.
  const CMagicButton* button = m_bar.FindButton(CCaptionBar::kIdMaximise);
  // Each call paints onto a new surface, so nothing from an earlier look can remain in the
  // comparison.
  const auto picture = [&] {
    auto surface = std::make_unique<CPixelSurface>(1024, 60);
    m_bar.Paint(surface->Cr());
    return surface;
  };
  // Compares only the maximise button's own area, columns 964 to 990 and rows 0 to 16, so that a
  // change elsewhere in the bar does not count.
  const auto samePicture = [](const CPixelSurface& a, const CPixelSurface& b) {
    for (int y = 0; y < 17; ++y) {
      for (int x = 1024 - 60; x < 1024 - 33; ++x) {
        if (!(a.At(x, y) == b.At(x, y))) return false;
      }
    }
    return true;
  };
  EXPECT_EQ(button->AccessibleName(), "最大化");
  const std::unique_ptr<CPixelSurface> maximiseLook = picture();
  m_bar.SetRestoreLook(true);
  EXPECT_EQ(button->AccessibleName(), "还原");
  EXPECT_FALSE(samePicture(*picture(), *maximiseLook));
  m_bar.SetRestoreLook(false);
  EXPECT_EQ(button->AccessibleName(), "最大化");
  EXPECT_TRUE(samePicture(*picture(), *maximiseLook));
}

struct PressCase {
  const char* name;
  CPoint second;
  uint32_t releaseTick;
  uint32_t secondTick;
  bool toggles;
  friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class DoublePressTest : public testing::TestWithParam<PressCase> {};

// The time runs from the release to the second press. The first press comes 100 ticks before the
// release and can never be a double, as nothing has been released yet.
TEST_P(DoublePressTest, TogglesOnlyForTheSamePointSoonEnough) {
  const PressCase& c = GetParam();
  CDoublePress presses;
  EXPECT_FALSE(presses.OnButtonDown(CPoint{300, 20}, c.releaseTick - 100, 500));
  presses.OnButtonUp(c.releaseTick);
  EXPECT_EQ(presses.OnButtonDown(c.second, c.secondTick, 500), c.toggles);
}

// The limit of 500 is exclusive: 200 ticks toggle, exactly 500 do not. Unsigned subtraction
// carries the difference over the wrap: 0x50 - 0xFFFFFF00 is 0x150, or 336, which is soon enough,
// while 0x400 gives 0x500, or 1280, which is too late.
INSTANTIATE_TEST_SUITE_P(
    Presses, DoublePressTest,
    testing::Values(PressCase{"SamePointSoon", {300, 20}, 1000, 1200, true},
                    PressCase{"SamePointTooLate", {300, 20}, 1000, 1500, false},
                    PressCase{"OtherPoint", {301, 20}, 1000, 1100, false},
                    // The tick count wrapped between release and press.
                    PressCase{"AcrossTheWrap", {300, 20}, 0xFFFFFF00u, 0x00000050u, true},
                    PressCase{"AcrossTheWrapTooLate", {300, 20}, 0xFFFFFF00u, 0x00000400u, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DoublePressTest, AThirdPressNeedsANewRelease) {
  CDoublePress presses;
  presses.OnButtonDown(CPoint{5, 5}, 100, 500);
  presses.OnButtonUp(150);
  // This press uses up the release at 150. The next one, at 210, is only 60 ticks after that
  // release and on the same point, yet must not count.
  EXPECT_TRUE(presses.OnButtonDown(CPoint{5, 5}, 200, 500));
  // The tick was cleared: without a release the next press is no double.
  EXPECT_FALSE(presses.OnButtonDown(CPoint{5, 5}, 210, 500));
}

// The bar's own handling of the pointer, fed with events as the window
// system delivers them.
class CPointerFedCaptionBar : public CCaptionBar {
 public:
  using CCaptionBar::CCaptionBar;
  using CCaptionBar::OnWindowButton;
  using CCaptionBar::OnWindowMotion;
};

struct PointerStep {
  enum Kind { Press, Release, Move } kind;
  uint32_t time;
  CPoint at;
};

struct ReleaseRuleCase {
  const char* name;
  std::vector<PointerStep> steps;
  bool toggles;
  friend void PrintTo(const ReleaseRuleCase& c, std::ostream* os) { *os << c.name; }
};

class CaptionBarReleaseRuleTest : public testing::TestWithParam<ReleaseRuleCase> {};

// The recorder answers kCaption for any point, so each press lands on draggable caption whatever
// its position.
TEST_P(CaptionBarReleaseRuleTest, OnlyARealReleaseStartsTheDoublePressTime) {
  CRecordingStrip strip;
  CPointerFedCaptionBar bar("www.orvane.example", strip, strip);
  bar.Create(DialogTemplates::Get(DialogTemplates::kCaptionBar), nullptr);
  for (const PointerStep& step : GetParam().steps) {
    if (step.kind == PointerStep::Move) {
      GdkEventMotion motion{};
      motion.type = GDK_MOTION_NOTIFY;
      // The event's state stays zero, which reports a move with no button held.
      motion.time = step.time;
      motion.x_root = step.at.x;
      motion.y_root = step.at.y;
      bar.OnWindowMotion(&motion);
      continue;
    }
    GdkEventButton button{};
    button.type = step.kind == PointerStep::Press ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE;
    button.button = GDK_BUTTON_PRIMARY;
    button.time = step.time;
    button.x_root = step.at.x;
    button.y_root = step.at.y;
    // GDK gives the button state from just before the event, so the primary button still shows as
    // held on its release and not on its press.
    if (step.kind == PointerStep::Release) button.state = GDK_BUTTON1_MASK;
    bar.OnWindowButton(&button);
  }
  // The recorder also writes down drags, so the test looks for the one entry and does not compare
  // the whole list.
  const bool toggled =
      std::find(strip.reports.begin(), strip.reports.end(), "maximise or restore") != strip.reports.end();
  EXPECT_EQ(toggled, GetParam().toggles);
}

// All steps share this point, so only their times decide the outcome.
constexpr CPoint kSpot{400, 20};
using P = PointerStep;
// In the slow case the last move comes 10 ms before the second press but the release 4850 ms
// before it, so a move must not restart the time. In the held case the second press comes 2200 ms
// after the first but 200 ms after the release, so the time must not run from the press.
INSTANTIATE_TEST_SUITE_P(
    Steps, CaptionBarReleaseRuleTest,
    testing::Values(
        ReleaseRuleCase{"TwoQuickClicks", {{P::Press, 1000, kSpot}, {P::Release, 1080, kSpot}, {P::Press, 1200, kSpot}},
                        true},
        ReleaseRuleCase{"TwoQuickClicksWithTheHandStillMoving",
                        {{P::Press, 1000, kSpot},
                         {P::Release, 1080, kSpot},
                         {P::Move, 1150, kSpot},
                         {P::Press, 1200, kSpot}},
                        true},
        // The pointer rested on the pixel, reported as moves with no
        // button, until the second click seconds later.
        ReleaseRuleCase{"ASecondClickOnThePixelSecondsLater",
                        {{P::Press, 1000, kSpot},
                         {P::Release, 1150, kSpot},
                         {P::Move, 4000, kSpot},
                         {P::Move, 5990, kSpot},
                         {P::Press, 6000, kSpot}},
                        false},
        ReleaseRuleCase{"AHeldPressThenAQuickOne",
                        {{P::Press, 1000, kSpot},
                         {P::Release, 3000, kSpot},
                         {P::Move, 3100, kSpot},
                         {P::Press, 3200, kSpot}},
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

struct HitCase {
  const char* name;
  CPoint point;
  bool maximised;
  int expected;
  friend void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }
};

class FrameHitTestTest : public testing::TestWithParam<HitCase> {};

// The window (100, 50)-(1128, 948), right and bottom exclusive.
TEST_P(FrameHitTestTest, AnswersByZone) {
  const HitCase& c = GetParam();
  // The third argument is the caption's height: from the window's top at 50 the caption reaches
  // row 110 inclusive, and row 111 already belongs to the client area.
  EXPECT_EQ(FrameHitTest::Test(CRect{100, 50, 1028, 898}, c.point, 60, c.maximised), c.expected);
}

// The resize zones are four pixels deep at the left and top (100 to 103, 50 to 53) but three at
// the right and bottom (1125 to 1127, 945 to 947), so the cases stand on both sides of each
// border. Where two zones meet, the corner wins. A maximised window answers kNowhere even at its
// corner and in its caption.
INSTANTIATE_TEST_SUITE_P(
    Zones, FrameHitTestTest,
    testing::Values(HitCase{"TopLeft", {100, 50}, false, FrameHitTest::kTopLeft},
                    HitCase{"TopLeftInner", {103, 53}, false, FrameHitTest::kTopLeft},
                    HitCase{"TopRight", {1125, 53}, false, FrameHitTest::kTopRight},
                    HitCase{"BottomLeft", {103, 945}, false, FrameHitTest::kBottomLeft},
                    HitCase{"BottomRight", {1127, 947}, false, FrameHitTest::kBottomRight},
                    HitCase{"Left", {103, 400}, false, FrameHitTest::kLeft},
                    HitCase{"LeftZoneEnds", {104, 400}, false, FrameHitTest::kClient},
                    HitCase{"Right", {1125, 400}, false, FrameHitTest::kRight},
                    HitCase{"RightZoneIsThreeDeep", {1124, 400}, false, FrameHitTest::kClient},
                    HitCase{"Top", {500, 53}, false, FrameHitTest::kTop},
                    HitCase{"Bottom", {500, 945}, false, FrameHitTest::kBottom},
                    HitCase{"BottomZoneIsThreeDeep", {500, 944}, false, FrameHitTest::kClient},
                    HitCase{"Caption", {500, 54}, false, FrameHitTest::kCaption},
                    HitCase{"CaptionLastRow", {500, 110}, false, FrameHitTest::kCaption},
                    HitCase{"BelowCaption", {500, 111}, false, FrameHitTest::kClient},
                    HitCase{"MaximisedEdge", {100, 50}, true, FrameHitTest::kNowhere},
                    HitCase{"MaximisedCaption", {500, 60}, true, FrameHitTest::kNowhere}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
