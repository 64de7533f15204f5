#include <gtest/gtest.h>

#include <ostream>

#include "BuildConfig.h"
#include "StartOptions.h"

namespace {

using Action = CStartCommand::Action;

TEST(StartOptionsTest, DefaultsAreTheBuildSettings) {
  const CStartCommand command = ParseStartCommand({});
  EXPECT_EQ(command.action, Action::Run);
  EXPECT_EQ(command.options.homeUrl, BuildConfig::kHomeUrl);
  EXPECT_EQ(command.options.officialSite, BuildConfig::kOfficialSite);
  EXPECT_EQ(command.options.topUpUrl, BuildConfig::kTopUpUrl);
  EXPECT_EQ(command.options.serviceUrl, BuildConfig::kServiceUrl);
  EXPECT_EQ(command.options.trustedOrigins, CTrustedOrigins::FromList(BuildConfig::kTrustedOrigins).Entries());
  // The demo portal is trusted out of the box.
  EXPECT_TRUE(command.options.EffectiveTrustedOrigins().Contains("orvane://portal/index.html"));
}

TEST(StartOptionsTest, ServiceAddressCarriesItsQueryKeysInOrder) {
  const std::string service = BuildConfig::kServiceUrl;
  EXPECT_NE(service.find("/page/portalpage/wpa.php?uin="), std::string::npos) << service;
  EXPECT_NE(service.find("&aty=0&a=0&curl=" + std::string(BuildConfig::kOfficialSite) + "&ty=1"), std::string::npos)
      << service;
}

TEST(StartOptionsTest, AddressesTakeTheNextArgumentOrAnEqualsSign) {
  const CStartCommand command = ParseStartCommand(
      {"--home", "portal.example/a.htm", "--official-site=www.example.org", "--topup", "http://pay.example/",
       "--service=https://help.example/chat"});
  ASSERT_EQ(command.action, Action::Run) << command.error;
  EXPECT_EQ(command.options.homeUrl, "portal.example/a.htm");
  EXPECT_EQ(command.options.officialSite, "www.example.org");
  EXPECT_EQ(command.options.topUpUrl, "http://pay.example/");
  EXPECT_EQ(command.options.serviceUrl, "https://help.example/chat");
}

TEST(StartOptionsTest, TrustedOriginsReplaceTheBuiltInListAndKeepTheHomeOrigin) {
  const CStartCommand command = ParseStartCommand(
      {"--trusted-origin", "http://games.example:8080", "--trusted-origin=https://pay.example", "--home",
       "portal.example/index.htm"});
  ASSERT_EQ(command.action, Action::Run) << command.error;
  EXPECT_EQ(command.options.trustedOrigins,
            (std::vector<std::string>{"http://games.example:8080", "https://pay.example"}));
  const CTrustedOrigins trusted = command.options.EffectiveTrustedOrigins();
  EXPECT_TRUE(trusted.Contains("http://games.example:8080/x.html"));
  EXPECT_TRUE(trusted.Contains("https://pay.example/"));
  // The home page's own origin, its scheme added as when it is loaded.
  EXPECT_TRUE(trusted.Contains("http://portal.example/other.htm"));
  EXPECT_FALSE(trusted.Contains("orvane://portal/index.html"));
}

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  const char* errorPart;

  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

class StartCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(StartCommandTest, Recognises) {
  const CommandCase& c = GetParam();
  const CStartCommand command = ParseStartCommand(c.args);
  EXPECT_EQ(command.action, c.action);
  EXPECT_NE(command.error.find(c.errorPart), std::string::npos) << command.error;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StartCommandTest,
    testing::Values(CommandCase{"Help", {"--help"}, Action::ShowHelp, ""},
                    CommandCase{"ShortHelp", {"-h"}, Action::ShowHelp, ""},
                    CommandCase{"HelpWinsOverLaterOptions", {"--help", "--bogus"}, Action::ShowHelp, ""},
                    CommandCase{"Version", {"--version"}, Action::ShowVersion, ""},
                    CommandCase{"Unknown", {"--bogus", "x"}, Action::Fail, "unknown option --bogus"},
                    CommandCase{"MissingValue", {"--home"}, Action::Fail, "--home needs a value"},
                    CommandCase{"EmptyAddress", {"--home="}, Action::Fail, "--home needs a value"},
                    CommandCase{"EmptyOrigin", {"--trusted-origin", ""}, Action::Fail, "--trusted-origin needs a value"},
                    CommandCase{"StrayArgument", {"portal.example"}, Action::Fail, "unexpected argument portal.example"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartOptionsTest, HelpNamesEveryOption) {
  const std::string help = StartOptionsHelp("orvane");
  for (const char* option : {"--home", "--official-site", "--topup", "--service", "--trusted-origin", "--help",
                             "--version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
