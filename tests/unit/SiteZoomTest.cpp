// Each site's zoom: the steps, the site of an address, and what the
// profile keeps.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ProfileStore.h"
#include "SiteZoom.h"
#include "TempDir.h"

namespace {

// A direction of 1 goes up a step, -1 goes down, and 0 goes back to 100, as the case from 175
// shows.
struct StepCase {
  int level;
  int direction;
  int expected;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.level << " by " << c.direction; }
};

class ZoomStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(ZoomStepTest, GoesToTheNextBrowserStepWithinFiftyAndThreeHundred) {
  EXPECT_EQ(CSiteZoom::Step(GetParam().level, GetParam().direction), GetParam().expected);
}

// At either end the level stays put: 300 up is still 300, and 50 down is still 50.
INSTANTIATE_TEST_SUITE_P(Steps, ZoomStepTest,
                         testing::Values(StepCase{100, 1, 110}, StepCase{100, -1, 90}, StepCase{110, -1, 100},
                                         StepCase{250, 1, 300}, StepCase{300, 1, 300}, StepCase{50, -1, 50},
                                         StepCase{67, -1, 50}, StepCase{175, 0, 100},
                                         // A level between steps goes to the next one either way.
                                         StepCase{105, 1, 110}, StepCase{105, -1, 100}));

struct SiteCase {
  const char* uri;
  const char* site;
  friend void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.uri; }
};

class SiteOfTest : public testing::TestWithParam<SiteCase> {};

TEST_P(SiteOfTest, IsTheOrigin) { EXPECT_EQ(CSiteZoom::SiteOf(GetParam().uri), GetParam().site); }

// The site is the scheme, the host and any port written, without path or query. An address with no
// host, or text that is no address, gives the empty string, which the profile test below uses as
// "no site".
INSTANTIATE_TEST_SUITE_P(Addresses, SiteOfTest,
                         testing::Values(SiteCase{"http://game.example/play/index.html?x=1", "http://game.example"},
                                         SiteCase{"https://game.example:8443/", "https://game.example:8443"},
                                         SiteCase{"orvane://portal/index.html", "orvane://portal"},
                                         SiteCase{"about:blank", ""}, SiteCase{"not an address", ""}));

TEST(SiteZoomTest, ASitesLevelIsKeptAndOthersStayAtTheirOwn) {
  CTempDir folder;
  {
    // This block ends before the file is opened again, so the first zoom and then its store are
    // destroyed, and the 150 read below has to come from the file.
    CProfileStore profile(folder / "profile.sqlite");
    CSiteZoom zoom(profile);
    EXPECT_EQ(zoom.LevelFor("http://a.example"), 100);
    zoom.Remember("http://a.example", 150);
    zoom.Remember("", 200);  // No site: nothing kept.
  }
  CProfileStore profile(folder / "profile.sqlite");
  CSiteZoom zoom(profile);
  EXPECT_EQ(zoom.LevelFor("http://a.example"), 150);
  EXPECT_EQ(zoom.LevelFor("http://b.example"), 100);
  // The 200 given for the empty site must not come back here; 100 is the level of a site with
  // nothing kept.
  EXPECT_EQ(zoom.LevelFor(""), 100);
  // The pages' own values stay apart.
  EXPECT_EQ(profile.GetInt("Default", "http://a.example", -1), -1);
  // A level out of range (written by hand) is brought within it.
  profile.WriteInt("Zoom", "http://c.example", 5000);
  // The range is applied on reading, since this value went into the store without passing through
  // Remember().
  EXPECT_EQ(zoom.LevelFor("http://c.example"), 300);
}

}  // namespace
