// The open pages' model without a display: tabs opened, switched and
// closed, their ids, texts and the current one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "TabStripModel.h"

namespace {

// The home tab and four games "k1" to "k4", the last one current.
CTabStripModel FivePages(std::function<void()> observer = {}) {
  // The observer goes in before the tabs, so it is also called while these five are opened; a test
  // that counts changes has to reset its counter afterwards.
  CTabStripModel model(std::move(observer));
  model.AddTab("", false);
  for (int i = 1; i <= 4; ++i) model.AddTab("k" + std::to_string(i), true);
  return model;
}

std::vector<bool> Closable(const CTabStripModel& model) {
  std::vector<bool> closable;
  for (int i = 0; i < model.Count(); ++i) closable.push_back(model.At(i).closable);
  return closable;
}

TEST(TabStripModelTest, OpensTabsAtTheEndAndMakesTheNewOneCurrent) {
  CTabStripModel model;
  EXPECT_EQ(model.GetCurrentTab(), -1);
  EXPECT_EQ(model.Current(), nullptr);
  EXPECT_EQ(model.AddTab("", false), 0);
  EXPECT_EQ(model.GetCurrentTab(), 0);
  EXPECT_EQ(model.AddTab("k1", true), 1);
  EXPECT_EQ(model.GetCurrentTab(), 1);
  EXPECT_FALSE(model.IsFull());
  model.AddTab("k2", true);
  model.AddTab("k3", true);
  model.AddTab("k4", true);
  EXPECT_TRUE(model.IsFull()) << "five pages, the home page included";
  EXPECT_EQ(Closable(model), (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(model.Keys(), (std::vector<std::string>{"", "k1", "k2", "k3", "k4"}));
}

TEST(TabStripModelTest, AnOpenKeyIsSelectedNotOpenedAgainAndKeysAreCaseSensitive) {
  CTabStripModel model = FivePages();
  // FivePages() leaves the strip full, yet a key that is already open still gives its index, 2,
  // and becomes current.
  EXPECT_EQ(model.AddTab("k2", true), 2);
  EXPECT_EQ(model.Count(), 5);
  EXPECT_EQ(model.GetCurrentTab(), 2);
  EXPECT_TRUE(model.SelectTab(""));
  EXPECT_EQ(model.GetCurrentTab(), 0);
  // A key that is not open, be it in another case or a mere prefix, leaves the current tab as it
  // was.
  EXPECT_FALSE(model.SelectTab("K2"));
  EXPECT_FALSE(model.SelectTab("k"));
  EXPECT_EQ(model.GetCurrentTab(), 0);
  EXPECT_EQ(model.Find("K1"), -1);
  EXPECT_EQ(model.Find("k1"), 1);
}

struct RemoveCase {
  const char* name;
  int currentBefore;
  const char* removed;
  std::vector<std::string> keysAfter;
  int currentAfter;
  friend void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }
};

class TabStripRemoveTest : public testing::TestWithParam<RemoveCase> {};

TEST_P(TabStripRemoveTest, TheCurrentEntryStaysOrTheOneToItsLeftTakesOver) {
  const RemoveCase& c = GetParam();
  CTabStripModel model = FivePages();
  // Goes through the key at that index, because SelectTab() takes keys and not positions.
  model.SelectTab(model.At(c.currentBefore).key);
  std::optional<CTabStripModel::CEntry> removed = model.RemoveTab(c.removed);
  // The word "none" marks a key that is not open, for which RemoveTab() must return an empty
  // optional. A new case of that kind has to use the same word.
  EXPECT_EQ(removed.has_value(), std::string(c.removed) != "none");
  EXPECT_EQ(model.Keys(), c.keysAfter);
  EXPECT_EQ(model.GetCurrentTab(), c.currentAfter);
}

// Removing k2 while k4 is current at 4 moves the index to 3, which is still k4. Removing k4 itself
// also gives 3, but that is now k3, its left neighbour.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabStripRemoveTest,
    testing::Values(RemoveCase{"TheCurrentOne", 4, "k4", {"", "k1", "k2", "k3"}, 3},
                    RemoveCase{"LeftOfTheCurrent", 4, "k2", {"", "k1", "k3", "k4"}, 3},
                    RemoveCase{"RightOfTheCurrent", 1, "k3", {"", "k1", "k2", "k4"}, 1},
                    RemoveCase{"TheCurrentInTheMiddle", 2, "k2", {"", "k1", "k3", "k4"}, 1},
                    RemoveCase{"NotOpen", 3, "none", {"", "k1", "k2", "k3", "k4"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// What a tab shows, counting how many of its kind are alive.
class CCountedContents : public CTabStripModel::CContents {
 public:
  explicit CCountedContents(int& alive) : m_alive(alive) { ++m_alive; }
  ~CCountedContents() override { --m_alive; }

 private:
  // Refers to the test's own counter, which must outlive each of these objects; the test therefore
  // declares it before the model.
  int& m_alive;
};

TEST(TabStripModelTest, AnEntryOwnsWhatItsTabShowsUntilItIsTakenOut) {
  int alive = 0;
  {
    CTabStripModel model;
    model.AddTab("", false, nullptr, std::make_unique<CCountedContents>(alive));
    model.AddTab("k1", true, nullptr, std::make_unique<CCountedContents>(alive));
    // An open key only becomes current: what it is given is not kept.
    model.AddTab("k1", true, nullptr, std::make_unique<CCountedContents>(alive));
    // Three were made, but the one passed for the already open k1 is gone once that call's
    // statement ends, which leaves 2.
    EXPECT_EQ(alive, 2);
    std::optional<CTabStripModel::CEntry> closed = model.RemoveTab("k1");
    ASSERT_TRUE(closed);
    EXPECT_EQ(alive, 2) << "the caller holds it now";
    // The removed entry is the last owner of what k1 showed, so emptying the optional brings the
    // count from 2 to 1.
    closed.reset();
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0) << "the model's own go with it";
}

TEST(TabStripModelTest, TabTextsFollowLoadingAndTitlesAndEveryChangeIsReported) {
  int changes = 0;
  CTabStripModel model = FivePages([&changes] { ++changes; });
  changes = 0;
  model.SetTabLoading("k2");
  EXPECT_EQ(model.At(2).text, "加载中...");
  EXPECT_TRUE(model.At(2).loading);
  EXPECT_EQ(model.At(1).text, "");
  model.SetTabText("k2", "Game");
  EXPECT_EQ(model.At(2).text, "Game");
  EXPECT_FALSE(model.At(2).loading);
  model.SetTabText("k2", "Game");  // No change.
  model.ClearTabText("k2");
  EXPECT_EQ(model.At(2).text, "");
  model.SetTabText("no such key", "x");
  model.SelectTab("k1");
  model.SelectTab("k1");  // No change.
  model.RemoveTab("k4");
  model.AddTab("k5", true);
  // The six are loading, the title, clearing it, selecting k1, removing k4 and opening k5. The
  // repeated title, the unknown key and the second selection report nothing. Opening k5 also makes
  // it current, yet counts once; it fits because removing k4 left a free place.
  EXPECT_EQ(changes, 6);
}

}  // namespace
