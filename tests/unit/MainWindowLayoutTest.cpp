/*
 * Checks the arithmetic that places the main window, divides its client area and arranges a game
 * page under its toolbar. Each of the three parts has a case type, a fixture and one test body run
 * over a table of rectangles. The functions are called without an object and with plain sizes, so
 * no window is created. Expected values are written out as numbers, so a changed window size or
 * bar height means changing the tables too.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "GamePageContainer.h"
#include "MainWindowLayout.h"

namespace {

struct PlacementCase {
  const char* name;
  // Rectangles are written as left, top, width, height: {446, 91, 1028, 898} has its right edge at
  // 1474.
  CRect screen;
  CRect workArea;
  CRect expected;
  // On each axis the smaller of the window's fixed size and the work area, so the minimum does not
  // exceed the room there is.
  CPoint minimum;

  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class InitialRectTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(InitialRectTest, CentresTheFixedSizeAndKeepsItInsideTheWorkArea) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(MainWindowLayout::InitialRect(c.screen, c.workArea), c.expected);
  EXPECT_EQ(MainWindowLayout::MinimumSize(c.workArea), c.minimum);
}

// The fixed size is 1028 by 898. On 1920 by 1080 its left edge is (1920 - 1028) / 2 = 446 and its
// top (1080 - 898) / 2 = 91. On the second monitor the offset is 169, to which the monitor's own
// left edge is added: 1920 + 169 = 2089. In OddSizes the top is 1001 / 2 - 898 / 2 = 500 - 449 =
// 51.
INSTANTIATE_TEST_SUITE_P(
    Screens, InitialRectTest,
    testing::Values(
        // Where the window fits, it is centred on the screen, panels or not.
        PlacementCase{"FullHd", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, {446, 91, 1028, 898}, {1028, 898}},
        PlacementCase{"FullHdWithAPanel", {0, 0, 1920, 1080}, {0, 0, 1920, 1050}, {446, 91, 1028, 898}, {1028, 898}},
        PlacementCase{"ExactlyTheWindow", {0, 0, 1028, 898}, {0, 0, 1028, 898}, {0, 0, 1028, 898}, {1028, 898}},
        // Too low: as tall as the work area, from its top.
        PlacementCase{"Laptop1366x768", {0, 0, 1366, 768}, {0, 0, 1366, 768}, {169, 0, 1028, 768}, {1028, 768}},
        PlacementCase{"LaptopWithABottomPanel", {0, 0, 1366, 768}, {0, 0, 1366, 744}, {169, 0, 1028, 744},
                      {1028, 744}},
        PlacementCase{"LaptopWithATopPanel", {0, 0, 1366, 768}, {0, 27, 1366, 741}, {169, 27, 1028, 741},
                      {1028, 741}},
        // Too narrow only: as wide as the work area, from its left edge.
        PlacementCase{"TallAndNarrow", {0, 0, 1000, 1200}, {48, 0, 952, 1200}, {48, 151, 952, 898}, {952, 898}},
        // Both.
        PlacementCase{"Small800x600", {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 0, 800, 600}, {800, 600}},
        // A primary monitor right of another one.
        PlacementCase{"SecondMonitor", {1920, 0, 1366, 768}, {1920, 0, 1366, 744}, {2089, 0, 1028, 744},
                      {1028, 744}},
        // Each half is rounded toward zero before the offset.
        PlacementCase{"OddSizes", {0, 0, 1029, 1001}, {0, 0, 1029, 1001}, {0, 51, 1028, 898}, {1028, 898}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayoutCase {
  const char* name;
  CRect client;
  bool fullScreen;
  MainWindowLayout::CAreas expected;

  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class MainLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(MainLayoutTest, SharesTheClientArea) {
  const LayoutCase& c = GetParam();
  const MainWindowLayout::CAreas areas = MainWindowLayout::Compute(c.client, c.fullScreen);
  EXPECT_EQ(areas.captionBar, c.expected.captionBar);
  EXPECT_EQ(areas.pages, c.expected.pages);
  EXPECT_EQ(areas.bottomBar, c.expected.bottomBar);
}

// The caption bar takes 60 from the top, the bottom bar 36, and the pages get the rest: 898 - 60 -
// 36 = 802, which puts the bottom bar at 862. In full screen both bars are empty rectangles. In
// TooLow 80 - 96 gives the pages a height of -16, and the bottom bar moves up to 60 - 16 = 44,
// over the caption bar.
INSTANTIATE_TEST_SUITE_P(
    Clients, MainLayoutTest,
    testing::Values(
        LayoutCase{"FirstSize", {0, 0, 1028, 898}, false, {{0, 0, 1028, 60}, {0, 60, 1028, 802}, {0, 862, 1028, 36}}},
        LayoutCase{"InsideBorder", {2, 2, 1024, 894}, false, {{2, 2, 1024, 60}, {2, 62, 1024, 798}, {2, 860, 1024, 36}}},
        LayoutCase{"WorkArea", {0, 0, 1366, 740}, false, {{0, 0, 1366, 60}, {0, 60, 1366, 644}, {0, 704, 1366, 36}}},
        LayoutCase{"FullScreen", {0, 0, 1366, 740}, true, {{}, {0, 0, 1366, 740}, {}}},
        // Lower than both bars: the pages get what is computed.
        LayoutCase{"TooLow", {0, 0, 300, 80}, false, {{0, 0, 300, 60}, {0, 60, 300, -16}, {0, 44, 300, 36}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ContainerCase {
  const char* name;
  int width;
  int height;
  CGamePageContainer::Layout initial;
  CGamePageContainer::Layout resized;

  friend void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.name; }
};

class ContainerLayoutTest : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerLayoutTest, ParksTheToolbarUntilTheFirstResize) {
  const ContainerCase& c = GetParam();
  // Both layouts are computed from the same size. At first the toolbar, 30 high, sits at -30,
  // above the container's top, and the page has the full height. After a resize the toolbar is at
  // 0 and the page starts at 30 with 30 less: 798 - 30 = 768.
  const auto initial = CGamePageContainer::InitialLayout(c.width, c.height);
  const auto resized = CGamePageContainer::ResizedLayout(c.width, c.height);
  EXPECT_EQ(initial.toolbar, c.initial.toolbar);
  EXPECT_EQ(initial.page, c.initial.page);
  EXPECT_EQ(resized.toolbar, c.resized.toolbar);
  EXPECT_EQ(resized.page, c.resized.page);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ContainerLayoutTest,
    testing::Values(ContainerCase{"PageArea", 1024, 798, {{0, -30, 1024, 30}, {0, 0, 1024, 798}},
                                  {{0, 0, 1024, 30}, {0, 30, 1024, 768}}},
                    ContainerCase{"ExactlyTheToolbar", 500, 30, {{0, -30, 500, 30}, {0, 0, 500, 30}},
                                  {{0, 0, 500, 30}, {0, 30, 500, 0}}},
                    // Not clamped: the page's height goes negative.
                    ContainerCase{"LowerThanTheToolbar", 500, 20, {{0, -30, 500, 30}, {0, 0, 500, 20}},
                                  {{0, 0, 500, 30}, {0, 30, 500, -10}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
