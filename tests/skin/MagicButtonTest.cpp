#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "BottomBar.h"
#include "CustomMenu.h"
#include "MagicButton.h"
#include "OwnerDrawDialog.h"
#include "PixelSurface.h"
#include "SkinText.h"

namespace {

// The bars' face. Its measures on the test machines: each CJK character
// 12 pixels wide, a line 18 pixels high; "隐藏游戏(ALT+Q)" 91 pixels wide.
constexpr const char* kFont = "Noto Sans CJK SC 9";

// A bar without a window that only lends its font to buttons.
class CFontBar : public COwnerDrawDialog {
 public:
  CFontBar() { Create(CDialogTemplate{1, 200, 36, kFont, {{7, "官网", {1, 2, 3, 4}}}}, nullptr); }
};

struct MeasureCase {
  const char* name;
  int icon;  // Resource id of the icon family (20 × 20), 0 for none.
  const char* text;
  int proposedHeight;
  CPoint expected;
  friend void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.name; }
};

class MeasureItemTest : public testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureItemTest, SizesTheButton) {
  const MeasureCase& c = GetParam();
  CFontBar bar;
  CMagicButton button;
  bar.InsertButton(&button);  // Measured in the bar's font.
  button.SetText(c.text);
  if (c.icon) button.SetIconImages(c.icon);
  CMagicButton::CMeasureItem size{106, c.proposedHeight};
  button.MeasureItem(size);
  bar.RemoveButton(&button);
  EXPECT_EQ((CPoint{size.itemWidth, size.itemHeight}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MeasureItemTest,
    testing::Values(
        // The text (24 × 18) and one pixel more each way.
        MeasureCase{"TextOnly", 0, "刷新", 36, {25, 19}},
        MeasureCase{"Nothing", 0, "", 36, {1, 1}},
        MeasureCase{"IconOnly", 2005, "", 36, {20, 20}},
        // Text, 4, icon, and half of the height the icon leaves free.
        MeasureCase{"IconAndTextAt36", 2005, "官网", 36, {56, 36}},
        // The height is the largest of icon + 1, the proposal and text + 1.
        MeasureCase{"IconAndTextLowProposal", 2005, "官网", 5, {48, 21}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  const char* name;
  int icon;
  const char* text;
  CRect button;
  uint32_t itemState;
  CRect expectedIcon;
  CRect expectedText;  // Empty without a caption.
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class LayOutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutTest, PlacesIconAndCaption) {
  const LayoutCase& c = GetParam();
  const SkinText::CFont font = SkinText::MakeFont(kFont);
  CMagicButton button;
  button.SetText(c.text);
  if (c.icon) button.SetIconImage(Normal, c.icon);
  const CMagicButton::CLayout layout = button.LayOut(c.button, c.itemState, font.get());
  EXPECT_EQ(layout.icon, c.expectedIcon);
  EXPECT_EQ(layout.text, c.expectedText);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, LayOutTest,
    testing::Values(
        LayoutCase{"IconCentredWithoutText", 2005, "", {10, 0, 40, 30}, 0, {20, 5, 20, 20}, {}},
        // The caption 3 pixels right of the icon, to the button's right edge,
        // centred in height.
        LayoutCase{"IconAndTextAt36", 2005, "官网", {100, 0, 60, 36}, 0, {108, 8, 20, 20}, {131, 9, 29, 18}},
        LayoutCase{"PressedTextMovesOnePixel", 2005, "官网", {100, 0, 60, 36}, ItemState::kSelected,
                   {108, 8, 20, 20}, {132, 10, 29, 18}},
        // Taller than the button: drawn at the button's height, centred.
        LayoutCase{"TallIcon", 3000, "", {0, 0, 100, 30}, 0, {35, 0, 30, 30}, {}},
        // Only wider: scaled to the height all the same (159 × 30 at 20 high).
        LayoutCase{"WideIcon", 1020, "", {0, 0, 100, 20}, 0, {-3, 0, 106, 20}, {}},
        LayoutCase{"TextCentred", 0, "刷新", {0, 0, 200, 30}, 0, {}, {88, 6, 24, 18}},
        // Wider than the button: from the left edge, cut to the button.
        LayoutCase{"TextTooWide", 0, "隐藏游戏(ALT+Q)", {5, 0, 30, 30}, 0, {}, {5, 6, 30, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tab: 150 wide with 10 pixels of padding on the left and its close
// button's room (20 pixels) on the right; its caption stays between 170 and
// 290.
struct TabCaptionCase {
  const char* name;
  const char* text;
  CRect expected;
  friend void PrintTo(const TabCaptionCase& c, std::ostream* os) { *os << c.name; }
};

class TabCaptionTest : public testing::TestWithParam<TabCaptionCase> {};

TEST_P(TabCaptionTest, KeepsClearOfTheInsets) {
  const SkinText::CFont font = SkinText::MakeFont(kFont);
  CMagicButton tab;
  tab.SetTextInsets(10, 20);
  tab.SetText(GetParam().text);
  EXPECT_EQ(tab.LayOut(CRect{160, 28, 150, 32}, 0, font.get()).text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, TabCaptionTest,
    testing::Values(
        // 312 pixels: from the left inset, cut at the right one.
        TabCaptionCase{"TooLong", "一个非常非常长的游戏标题名字一个非常非常长的游戏标题", {170, 35, 120, 18}},
        // 36 pixels: centred on the whole tab.
        TabCaptionCase{"Short", "贪吃蛇", {217, 35, 36, 18}},
        // 115 pixels: centred it would reach 293, so it moves left, clear of
        // the close button.
        TabCaptionCase{"FitsOnlyOffCentre", "打砖块打砖块打砖块1", {175, 35, 115, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MagicButtonTest, TextColourLookupNeverFallsThroughAStoredColour) {
  CMagicButton button;
  EXPECT_EQ(button.TextColorFor(Hover), Rgb(0, 0, 0));
  button.SetTextColor(Normal, Rgb(158, 158, 158));
  button.SetTextColor(Hover, Rgb(0, 0, 0));
  EXPECT_EQ(button.TextColorFor(Hover), Rgb(0, 0, 0));
  EXPECT_EQ(button.TextColorFor(Checked), Rgb(158, 158, 158));
  button.SetTextColor(Checked, Rgb(1, 2, 3));
  EXPECT_EQ(button.TextColorFor(Checked), Rgb(1, 2, 3));
  EXPECT_EQ(StateOf(ItemState::kChecked | ItemState::kSelected | ItemState::kHotLight), Checked);
  EXPECT_EQ(StateOf(ItemState::kDisabled | ItemState::kChecked), Disabled);
  EXPECT_EQ(StateOf(ItemState::kSelected | ItemState::kHotLight), Pressed);
}

TEST(MagicButtonTest, AReaderHearsTheCaptionAsShownUnlessTheButtonIsNamed) {
  CMagicButton button;
  button.SetText("&Save && close");
  EXPECT_EQ(button.AccessibleName(), "Save & close");
  EXPECT_EQ(button.AccRole(), AccessibleRole::PushButton);
  button.SetAccessible(AccessibleRole::PushButton, "保存");
  EXPECT_EQ(button.AccessibleName(), "保存");
}

TEST(MagicButtonTest, BindTakesOverTheTemplateControl) {
  CFontBar bar;
  CMagicButton bound, missing;
  bound.Bind(7, &bar);
  missing.Bind(8, &bar);
  EXPECT_EQ(bound.Text(), "官网");
  EXPECT_EQ(bound.Rect(), (CRect{1, 2, 3, 4}));
  EXPECT_EQ(bound.Id(), 7);
  EXPECT_EQ(missing.Text(), "");
  EXPECT_EQ(missing.Rect(), CRect{});
  EXPECT_EQ(bar.Buttons().front(), &missing);
  bound.SetChecked(true);
  bound.SetChecked(true);
  EXPECT_EQ(bound.Flags(), ItemState::kChecked);
  bound.SetChecked(false);
  EXPECT_EQ(bound.Flags(), 0u);
  bar.RemoveButton(&bound);
  bar.RemoveButton(&missing);
}

// Pixels.

void Ink(const CPixelSurface& s, CRect* box) {
  int x, y, r, b;
  s.Ink(&x, &y, &r, &b);
  *box = CRect{x, y, r - x, b - y};
}

TEST(MagicButtonPaintTest, AnIconIsDrawnWhereTheLayoutSays) {
  CMagicButton button;
  button.SetIconImage(Normal, 1011);
  CPixelSurface surface(40, 40);
  button.DrawItem(CMagicButton::CDrawItem{surface.Cr(), CRect{0, 0, 40, 40}, 0, nullptr});
  CRect ink;
  Ink(surface, &ink);
  ASSERT_GE(ink.x, 0) << "the icon drew nothing";
  EXPECT_GE(ink.x, 10);
  EXPECT_GE(ink.y, 10);
  EXPECT_LE(ink.Right(), 30);
  EXPECT_LE(ink.Bottom(), 30);
}

TEST(MagicButtonPaintTest, APressedCaptionMovesOnePixelRightAndDown) {
  const SkinText::CFont font = SkinText::MakeFont(kFont);
  CMagicButton button;
  button.SetText("刷新");
  CPixelSurface normal(80, 30), pressed(80, 30);
  button.DrawItem(CMagicButton::CDrawItem{normal.Cr(), CRect{0, 0, 80, 30}, 0, font.get()});
  button.DrawItem(CMagicButton::CDrawItem{pressed.Cr(), CRect{0, 0, 80, 30}, ItemState::kSelected, font.get()});
  CRect a, b;
  Ink(normal, &a);
  Ink(pressed, &b);
  ASSERT_GE(a.x, 0);
  EXPECT_EQ(b, (CRect{a.x + 1, a.y + 1, a.width, a.height}));
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 79; ++x) ASSERT_EQ(normal.At(x, y), pressed.At(x + 1, y + 1)) << x << "," << y;
  }
}

TEST(MagicButtonPaintTest, TheCaptionUsesTheStatesColour) {
  const SkinText::CFont font = SkinText::MakeFont(kFont);
  CMagicButton button;
  button.SetText("官网官网");
  button.SetTextColor(Normal, Rgb(255, 0, 0));
  button.SetTextColor(Hover, Rgb(0, 0, 255));
  for (const auto& [state, red, blue] : {std::tuple{0u, 255, 0}, std::tuple{ItemState::kHotLight, 0, 255}}) {
    CPixelSurface surface(80, 30);
    button.DrawItem(CMagicButton::CDrawItem{surface.Cr(), CRect{0, 0, 80, 30}, state, font.get()});
    // Every inked pixel is of the state's colour (antialiasing only thins it).
    int inked = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 80; ++x) {
        const auto p = surface.At(x, y);
        if (p.a < 64) continue;
        ++inked;
        EXPECT_NEAR(p.r, red, 40) << x << "," << y;
        EXPECT_NEAR(p.b, blue, 40) << x << "," << y;
      }
    }
    EXPECT_GT(inked, 20) << "state " << state;
  }
}

TEST(BottomBarPaintTest, TopLineGripAndButtonsFromTheRight) {
  CBottomBar bar("www.orvane.example", nullptr);
  bar.Create(DialogTemplates::Get(DialogTemplates::kBottomBar), nullptr);
  bar.OnSize(600, 36);
  CMagicButton* hide = bar.FindButton(CBottomBar::kIdHide);
  CMagicButton* site = bar.FindButton(CBottomBar::kIdOfficialSite);
  ASSERT_NE(hide, nullptr);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(hide->Text(), "隐藏游戏(ALT+Q)");
  EXPECT_EQ(site->Text(), "官网");
  // Edge to edge from the right, 16 pixels in, 36 high in the 36-pixel band.
  EXPECT_EQ(hide->Rect().Right(), 600 - 16);
  EXPECT_EQ(site->Rect().Right(), hide->Rect().x);
  EXPECT_EQ(hide->Rect().y, 0);
  EXPECT_EQ(hide->Rect().height, 36);
  // Each the width of its caption in the bar's 9-point sans face, plus
  // its icon's 32 pixels.
  EXPECT_EQ(hide->Rect().width, 123);
  EXPECT_EQ(site->Rect().width, 56);

  CPixelSurface surface(600, 36);
  bar.Paint(surface.Cr());
  for (int x = 0; x < 600; ++x) ASSERT_EQ(surface.At(x, 0), Opaque(1, 74, 151)) << x;
  int dots = 0;
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j <= 3 - k; ++j, ++dots) {
      const int right = 600 - 3 - 4 * k, bottom = 36 - 3 - 4 * j;
      for (int x = right - 2; x < right; ++x) {
        for (int y = bottom - 2; y < bottom; ++y) EXPECT_EQ(surface.At(x, y), Opaque(176, 176, 176)) << x << "," << y;
      }
      EXPECT_NE(surface.At(right, bottom - 1), Opaque(176, 176, 176));
    }
  }
  EXPECT_EQ(dots, 10);
  // The dots form a triangle: none above the diagonal.
  EXPECT_NE(surface.At(600 - 3 - 12 - 1, 36 - 3 - 4 - 1), Opaque(176, 176, 176));
}

TEST(BottomBarPaintTest, ANarrowBarPutsButtonsBeyondItsLeftEdge) {
  CBottomBar bar("www.orvane.example", nullptr);
  bar.Create(DialogTemplates::Get(DialogTemplates::kBottomBar), nullptr);
  bar.OnSize(100, 36);
  EXPECT_LT(bar.FindButton(CBottomBar::kIdOfficialSite)->Rect().x, 0);
  EXPECT_EQ(bar.FindButton(CBottomBar::kIdHide)->Rect().Right(), 84);
}

TEST(CustomMenuPaintTest, TheItemUnderTheMouseIsBlueGreyWithADarkBlueBorder) {
  const SkinText::CFont font = SkinText::MakeFont("Sans 9");
  const CCustomMenu::CColors colors{Rgb(250, 250, 250), Rgb(0, 0, 0)};
  EXPECT_EQ(CCustomMenu::MeasureItem(), (CPoint{150, 30}));
  for (const bool selected : {true, false}) {
    CPixelSurface surface(150, 30);
    CCustomMenu::DrawItem(surface.Cr(), CRect{0, 0, 150, 30}, selected, 32790, "清理浏览器缓存", colors, font.get());
    const auto border = selected ? Opaque(10, 36, 106) : Opaque(250, 250, 250);
    const auto fill = selected ? Opaque(182, 189, 210) : Opaque(250, 250, 250);
    for (int x = 0; x < 150; ++x) {
      ASSERT_EQ(surface.At(x, 0), border) << x;
      ASSERT_EQ(surface.At(x, 29), border) << x;
    }
    for (int y = 0; y < 30; ++y) {
      ASSERT_EQ(surface.At(0, y), border) << y;
      ASSERT_EQ(surface.At(149, y), border) << y;
    }
    EXPECT_EQ(surface.At(2, 2), fill);
    EXPECT_EQ(surface.At(147, 27), fill);
    // The icon fills part of its 20 × 20 cell at (5, 5).
    bool icon = false;
    for (int y = 5; y < 25; ++y) {
      for (int x = 5; x < 25; ++x) icon |= surface.At(x, y) != fill;
    }
    EXPECT_TRUE(icon);
  }
}

TEST(CustomMenuPaintTest, AnItemWithoutAPictureShowsItsLabelAtThirty) {
  const SkinText::CFont font = SkinText::MakeFont("Sans 9");
  CPixelSurface surface(150, 30);
  const CCustomMenu::CColors colors{Rgb(255, 255, 255), Rgb(0, 0, 0)};
  CCustomMenu::DrawItem(surface.Cr(), CRect{0, 0, 150, 30}, false, 32799, "标签", colors, font.get());
  int leftmostInk = 150;
  for (int y = 1; y < 29; ++y) {
    for (int x = 1; x < 149; ++x) {
      if (surface.At(x, y) != Opaque(255, 255, 255)) leftmostInk = std::min(leftmostInk, x);
    }
  }
  EXPECT_GE(leftmostInk, 30);
  EXPECT_LT(leftmostInk, 36);
}

}  // namespace
