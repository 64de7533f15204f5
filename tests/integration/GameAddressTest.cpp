// Which addresses the main window opens as games.

#include <gtest/gtest.h>

#include <ostream>

#include "MainLoop.h"
#include "MainWindowFixture.h"

namespace {

struct GameAddressCase {
  const char* name;
  const char* address;
  bool opened;
  // googletest finds this by argument-dependent lookup and prints the case's name in a failure
  // instead of the struct's raw bytes.
  friend void PrintTo(const GameAddressCase& c, std::ostream* os) { *os << c.name; }
};

class GameAddressTest : public CMainWindowFixture, public testing::WithParamInterface<GameAddressCase> {};

TEST_P(GameAddressTest, OnlyWebAddressesAndThePortalBecomeGames) {
  OpenMainWindow();
  m_dlg->Tabs().OpenGame(GetParam().address);
  // A refused address gives no event to wait for, so the loop runs for a fixed time and a tab that
  // came late would still be counted.
  RunFor(200);
  // The home page holds index 0 throughout, so an opened game makes two keys with tab 1 current,
  // and a refused one leaves one key and tab 0.
  EXPECT_EQ(m_dlg->Tabs().Model().Keys().size(), GetParam().opened ? 2u : 1u);
  EXPECT_EQ(m_dlg->Tabs().Model().GetCurrentTab(), GetParam().opened ? 1 : 0);
}

// The names become test name suffixes, so each must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Addresses, GameAddressTest,
    testing::Values(GameAddressCase{"Http", "http://a.example/game.htm", true},
                    GameAddressCase{"Https", "https://a.example/game.htm", true},
                    GameAddressCase{"WithoutScheme", "a.example/game.htm", true},
                    GameAddressCase{"Portal", "orvane://portal/games/snake.html", true},
                    GameAddressCase{"File", "file:///etc/passwd", false},
                    GameAddressCase{"Script", "javascript:alert(1)", false},
                    GameAddressCase{"Source", "view-source:http://a.example/", false},
                    GameAddressCase{"Data", "data:text/html,<p>game</p>", false},
                    GameAddressCase{"OtherScheme", "x-orvane-test:foo", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
