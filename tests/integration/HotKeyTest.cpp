// The hot key on the test session's bus and X display:
// bound through a global shortcuts portal of the test's own where one is
// on the bus, grabbed from the X server where none is or the desktop does
// not bind it, and never both at once.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "GlobalShortcutsPortal.h"
#include "HotKey.h"
#include "MainLoop.h"

namespace {

using EAnswer = CGlobalShortcutsPortal::EAnswer;

std::string SessionBus() {
  const char* bus = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  return bus ? bus : "";
}

class HotKeyTest : public testing::Test {
 protected:
  std::unique_ptr<CHotKey> NewShortcut() {
    return std::make_unique<CHotKey>("<Alt>q", "隐藏游戏", [this] { ++m_presses; });
  }

  std::unique_ptr<CGlobalShortcutsPortal> StartPortal(EAnswer answer) {
    auto portal = std::make_unique<CGlobalShortcutsPortal>(SessionBus(), answer);
    EXPECT_TRUE(RunUntil([&] { return portal->Owned(); })) << "the portal's name was not granted";
    return portal;
  }

  // ALT+Q pressed on the X display, whatever has the focus; whether the
  // shortcut fired for it.
  bool PressAltQOnX11() {
    const int before = m_presses;
    g_spawn_command_line_sync("xdotool key alt+q", nullptr, nullptr, nullptr, nullptr);
    return RunUntil([&] { return m_presses > before; }, 2000);
  }

  int m_presses = 0;
};

TEST_F(HotKeyTest, WithoutAPortalTheKeyIsGrabbedFromTheXServer) {
  auto shortcut = NewShortcut();
  EXPECT_TRUE(shortcut->Registered());
  EXPECT_TRUE(PressAltQOnX11());
  EXPECT_TRUE(PressAltQOnX11());
  EXPECT_EQ(m_presses, 2);
}

TEST_F(HotKeyTest, WhereThePortalBindsItTheDesktopsKeyFiresAndTheGrabGoes) {
  auto portal = StartPortal(EAnswer::Bind);
  auto shortcut = NewShortcut();
  ASSERT_TRUE(RunUntil([&] { return portal->Bound().size() == 1; })) << "nothing was bound";
  // The desktop's answer reaches the shortcut after the request.
  RunFor(300);
  EXPECT_EQ(portal->Bound()[0].id, "hot-key");
  EXPECT_EQ(portal->Bound()[0].description, "隐藏游戏");
  // The portal's notation for ALT+Q.
  EXPECT_EQ(portal->Bound()[0].preferredTrigger, "ALT+q");
  EXPECT_TRUE(shortcut->Registered());

  portal->Activate("hot-key");
  EXPECT_TRUE(RunUntil([&] { return m_presses == 1; }));
  portal->Activate("another-programs-key");
  RunFor(300);
  EXPECT_EQ(m_presses, 1);
  // The X key grab went once the desktop had the shortcut: one press never
  // fires twice.
  EXPECT_FALSE(PressAltQOnX11());

  // The program's end closes its session.
  shortcut.reset();
  EXPECT_TRUE(RunUntil([&] { return portal->OpenSessions() == 0; })) << "the session stayed open";
}

TEST_F(HotKeyTest, WhenTheDesktopClosesTheSessionTheKeyIsGrabbedAgain) {
  auto portal = StartPortal(EAnswer::Bind);
  auto shortcut = NewShortcut();
  ASSERT_TRUE(RunUntil([&] { return portal->Bound().size() == 1; }));
  // The desktop has the key.
  RunFor(300);
  ASSERT_FALSE(PressAltQOnX11());
  portal->CloseSessions();
  RunFor(300);
  EXPECT_TRUE(PressAltQOnX11()) << "the key was not grabbed again";
  EXPECT_TRUE(shortcut->Registered());
  // A press the closed session would have sent goes nowhere.
  const int before = m_presses;
  portal->Activate("hot-key");
  RunFor(300);
  EXPECT_EQ(m_presses, before);
}

struct CUnboundCase {
  const char* name;
  EAnswer answer;
  friend void PrintTo(const CUnboundCase& c, std::ostream* os) { *os << c.name; }
};

class UnboundByThePortalTest : public HotKeyTest, public testing::WithParamInterface<CUnboundCase> {};

// A desktop that leaves the shortcut without keys, or a user who cancels,
// leaves the X key grab in place.
TEST_P(UnboundByThePortalTest, TheXKeyGrabStays) {
  auto portal = StartPortal(GetParam().answer);
  auto shortcut = NewShortcut();
  ASSERT_TRUE(RunUntil([&] { return portal->Bound().size() == 1; }));
  RunFor(300);
  EXPECT_TRUE(shortcut->Registered());
  EXPECT_TRUE(PressAltQOnX11());
  EXPECT_TRUE(PressAltQOnX11());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnboundByThePortalTest,
                         testing::Values(CUnboundCase{"NoTrigger", EAnswer::NoTrigger},
                                         CUnboundCase{"Refused", EAnswer::Refuse}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
