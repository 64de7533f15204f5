/*
 * Feeds argument lists to ParseStartCommand() and checks the command it returns: an action, the
 * options for a run, and the message for a failure. Plain tests cover the build's defaults, how
 * the given origins and the home page combine into the list in force, and the help text. Tables of
 * named cases cover accepted values, refused ones and their messages. The last table parses two
 * command lines, a running start and an asked one, and checks which options
 * DifferingStartOptions() names.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BuildConfig.h"
#include "StartOptions.h"

namespace {

using Action = CStartCommand::Action;

TEST(StartOptionsTest, DefaultsAreTheBuildSettings) {
  // An empty list is a start with no options: the program's own name is not among the arguments in
  // any call here.
  const CStartCommand command = ParseStartCommand({});
  EXPECT_EQ(command.action, Action::Run);
  EXPECT_EQ(command.options.homeUrl, BuildConfig::kHomeUrl);
  EXPECT_EQ(command.options.officialSite, BuildConfig::kOfficialSite);
  EXPECT_EQ(command.options.topUpUrl, BuildConfig::kTopUpUrl);
  EXPECT_EQ(command.options.serviceUrl, BuildConfig::kServiceUrl);
  // FromList() turns the build setting into the form the parsed options hold, a list of strings
  // with one for each origin, so that the two can be compared.
  EXPECT_EQ(command.options.trustedOrigins, CTrustedOrigins::FromList(BuildConfig::kTrustedOrigins).Entries());
  // The demo portal is trusted out of the box, and no origin that anyone
  // on the network path could pose as.
  EXPECT_TRUE(command.options.EffectiveTrustedOrigins().Contains("orvane://portal/index.html"));
  // Kept in a named object for the loop below: a temporary inside the loop's range expression
  // could be destroyed before the first pass, leaving the entries dangling if they are handed out
  // by reference.
  const CTrustedOrigins trusted = command.options.EffectiveTrustedOrigins();
  for (const std::string& origin : trusted.Entries()) {
    // The colon matters: without it the prefix would match https origins as well.
    EXPECT_FALSE(origin.starts_with("http:")) << origin;
  }
}

TEST(StartOptionsTest, TheBuildSettingsWouldBeAcceptedAsOptions) {
  // Everything goes into one command line, because a single refused value is enough to turn the
  // action into Fail, and the message printed then names the option at fault.
  std::vector<std::string> args{"--home",  BuildConfig::kHomeUrl,  "--official-site", BuildConfig::kOfficialSite,
                                "--topup", BuildConfig::kTopUpUrl, "--service",       BuildConfig::kServiceUrl};
  const CTrustedOrigins origins = CTrustedOrigins::FromList(BuildConfig::kTrustedOrigins);
  for (const std::string& origin : origins.Entries()) {
    // Two arguments for each origin: the option is repeated, it does not take a list.
    args.insert(args.end(), {"--trusted-origin", origin});
  }
  const CStartCommand command = ParseStartCommand(args);
  EXPECT_EQ(command.action, Action::Run) << command.error;
}

TEST(StartOptionsTest, ServiceAddressCarriesItsQueryKeysInOrder) {
  const std::string service = BuildConfig::kServiceUrl;
  // Checks two pieces rather than the whole address, which leaves the host and the value of uin
  // free to change in the build settings.
  EXPECT_NE(service.find("/page/portalpage/wpa.php?uin="), std::string::npos) << service;
  // This is one unbroken string, so the keys aty, a, curl and ty must follow each other in this
  // order, and the official site must stand in curl exactly as the build sets it, without
  // escaping.
  EXPECT_NE(service.find("&aty=0&a=0&curl=" + std::string(BuildConfig::kOfficialSite) + "&ty=1"), std::string::npos)
      << service;
}

TEST(StartOptionsTest, AddressesTakeTheNextArgumentOrAnEqualsSign) {
  const CStartCommand command = ParseStartCommand(
      {"--home", "portal.example/a.htm", "--official-site=www.example.org", "--topup", "http://pay.example/",
       "--service=https://help.example/chat", "--allow-insecure-origin", "http://portal.example"});
  // ASSERT rather than EXPECT: after a failed parse the checks below would only add noise, and the
  // parser's message is the useful output.
  ASSERT_EQ(command.action, Action::Run) << command.error;
  EXPECT_EQ(command.options.homeUrl, "portal.example/a.htm");
  EXPECT_EQ(command.options.officialSite, "www.example.org");
  EXPECT_EQ(command.options.topUpUrl, "http://pay.example/");
  EXPECT_EQ(command.options.serviceUrl, "https://help.example/chat");
}

TEST(StartOptionsTest, TrustedOriginsReplaceTheBuiltInListAndKeepTheHomeOrigin) {
  const CStartCommand command = ParseStartCommand(
      {"--trusted-origin", "https://games.example:8080", "--trusted-origin=https://pay.example", "--home",
       "portal.example/index.htm", "--allow-insecure-origin=http://portal.example"});
  ASSERT_EQ(command.action, Action::Run) << command.error;
  // The order given is kept, and no built-in entry remains beside the two.
  EXPECT_EQ(command.options.trustedOrigins,
            (std::vector<std::string>{"https://games.example:8080", "https://pay.example"}));
  const CTrustedOrigins trusted = command.options.EffectiveTrustedOrigins();
  EXPECT_TRUE(trusted.Contains("https://games.example:8080/x.html"));
  EXPECT_TRUE(trusted.Contains("https://pay.example/"));
  // The home page's own origin, its scheme added as when it is loaded.
  EXPECT_TRUE(trusted.Contains("http://portal.example/other.htm"));
  // The portal drops out because it is neither in the given list nor the home page.
  EXPECT_FALSE(trusted.Contains("orvane://portal/index.html"));
}

// The built-in portal's pages are trusted only as the home page: framed
// or opened by another home, they could be made to act for it.
TEST(StartOptionsTest, ThePortalIsTrustedOnlyAsTheHomePage) {
  // The first start gives no origins of its own, the second names the portal outright, and neither
  // gets it because the home is elsewhere. The second home is plain http on loopback, so it needs
  // no allowance.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--home", "https://portal.example/"},
        std::vector<std::string>{"--home", "http://127.0.0.1:8080/", "--trusted-origin", "orvane://portal"}}) {
    const CStartCommand command = ParseStartCommand(args);
    ASSERT_EQ(command.action, Action::Run) << command.error;
    // The second argument is the home address, which tells the two starts apart in a failure.
    EXPECT_FALSE(command.options.EffectiveTrustedOrigins().Contains("orvane://portal/index.html")) << args[1];
  }
  // The home is other.html while the page asked about is index.html: a home on the portal brings
  // in the portal's whole origin, not just the one address.
  const CStartCommand portal = ParseStartCommand({"--home", "orvane://portal/other.html"});
  EXPECT_TRUE(portal.options.EffectiveTrustedOrigins().Contains("orvane://portal/index.html"));
}

// Values each option takes, kept as written (the scheme is added where the
// address is used).
struct AcceptedCase {
  // Becomes the end of the test's name, so it must be unique within its table and made of letters,
  // digits and underscores, as gtest requires.
  const char* name;
  std::vector<std::string> args;
  std::string CStartOptions::*field;  // Null: the value is the only trusted origin.
  const char* value;

  // gtest finds this overload by itself and prints the case's name on a failure instead of the
  // bytes of the struct.
  friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }
};

class AcceptedValueTest : public testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedValueTest, IsTakenAsWritten) {
  const AcceptedCase& c = GetParam();
  const CStartCommand command = ParseStartCommand(c.args);
  ASSERT_EQ(command.action, Action::Run) << command.error;
  // A member pointer lets one test body read whichever address the case is about. The origins are
  // a list and not a string member, so null selects them instead.
  if (c.field) {
    EXPECT_EQ(command.options.*c.field, c.value);
  } else {
    // Compares the whole list, so a built-in entry left beside the given one would fail the case.
    EXPECT_EQ(command.options.trustedOrigins, std::vector<std::string>{c.value});
  }
}

// The expected values show what is not tidied: capitals, a stray percent sign and an origin's
// closing slash all stay. A host outside loopback written without a scheme needs an allowance as
// the home, but not as the official site or the service. In TheLastHomeWins, a.example alone would
// be refused as plain http; the start is accepted because the last value replaces it.
INSTANTIATE_TEST_SUITE_P(
    Values, AcceptedValueTest,
    testing::Values(
        AcceptedCase{"HomeWithoutScheme",
                     {"--home", "www.example.com/a.htm", "--allow-insecure-origin", "http://www.example.com"},
                     &CStartOptions::homeUrl, "www.example.com/a.htm"},
        AcceptedCase{"HomeHostAndPort", {"--home", "localhost:8080/portal"}, &CStartOptions::homeUrl,
                     "localhost:8080/portal"},
        AcceptedCase{"HomeOnThePortal", {"--home", "orvane://portal/other.html"}, &CStartOptions::homeUrl,
                     "orvane://portal/other.html"},
        AcceptedCase{"HomeSchemeInCapitals", {"--home", "HTTPS://Portal.Example/"}, &CStartOptions::homeUrl,
                     "HTTPS://Portal.Example/"},
        AcceptedCase{"HomeOnAnIpv6Host", {"--home", "http://[::1]:8080/"}, &CStartOptions::homeUrl,
                     "http://[::1]:8080/"},
        AcceptedCase{"HomeWithAStrayPercent", {"--home", "https://a.example/?d=100%"}, &CStartOptions::homeUrl,
                     "https://a.example/?d=100%"},
        AcceptedCase{"TheLastHomeWins", {"--home", "a.example", "--home=https://b.example"}, &CStartOptions::homeUrl,
                     "https://b.example"},
        AcceptedCase{"OfficialSiteWithoutScheme", {"--official-site", "www.example.com/a.htm"},
                     &CStartOptions::officialSite, "www.example.com/a.htm"},
        AcceptedCase{"TopUpHttps", {"--topup", "https://pay.example/pay?u=1"}, &CStartOptions::topUpUrl,
                     "https://pay.example/pay?u=1"},
        AcceptedCase{"ServiceWithPort", {"--service", "help.example:8443/chat"}, &CStartOptions::serviceUrl,
                     "help.example:8443/chat"},
        AcceptedCase{"OriginWithPort", {"--trusted-origin", "https://games.example:8080"}, nullptr,
                     "https://games.example:8080"},
        AcceptedCase{"OriginOfThePortal", {"--trusted-origin", "orvane://portal"}, nullptr, "orvane://portal"},
        AcceptedCase{"OriginAsAnAddressBarShowsIt", {"--trusted-origin", "https://pay.example/"}, nullptr,
                     "https://pay.example/"},
        AcceptedCase{"OriginOnAnIpv6Host", {"--trusted-origin", "http://[::1]:8080"}, nullptr,
                     "http://[::1]:8080"}),
    [](const auto& info) { return std::string(info.param.name); });

// One row describes any outcome. The error is empty for help, version and run, since those must
// leave no message behind.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  const char* error;  // For Fail: the whole message, or its start where GLib's own words end it.

  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

class StartCommandTest : public testing::TestWithParam<CommandCase> {};

// Runs for the three tables below, whose prefixes Commands, RefusedValues and InsecureOrigins keep
// their tests apart. A case name may therefore recur in another table, but not within its own.
TEST_P(StartCommandTest, Recognises) {
  const CommandCase& c = GetParam();
  const CStartCommand command = ParseStartCommand(c.args);
  EXPECT_EQ(command.action, c.action);
  if (std::string(c.error).ends_with("(")) {
    EXPECT_TRUE(command.error.starts_with(c.error)) << command.error;
  } else {
    EXPECT_EQ(command.error, c.error);
  }
}

// Arguments are taken from left to right, and the addresses are judged after that. So --help wins
// over a refused --home before it and over an unknown option after it, but an unknown option
// before it ends the parse first. Of --version and --help, the earlier one wins. An option with
// nothing after it and an option with an empty value give different messages.
INSTANTIATE_TEST_SUITE_P(
    Commands, StartCommandTest,
    testing::Values(
        CommandCase{"Help", {"--help"}, Action::ShowHelp, ""},
        CommandCase{"ShortHelp", {"-h"}, Action::ShowHelp, ""},
        CommandCase{"HelpWinsOverLaterOptions", {"--help", "--bogus"}, Action::ShowHelp, ""},
        CommandCase{"HelpWinsOverARefusedValue", {"--home=file:///etc/passwd", "--help"}, Action::ShowHelp, ""},
        CommandCase{"HelpAfterAnUnknownOptionIsNotReached", {"--bogus", "--help"}, Action::Fail,
                    "Unknown option --bogus"},
        CommandCase{"Version", {"--version"}, Action::ShowVersion, ""},
        CommandCase{"FirstOfVersionAndHelp", {"--version", "--help"}, Action::ShowVersion, ""},
        CommandCase{"Unknown", {"--bogus", "x"}, Action::Fail, "Unknown option --bogus"},
        CommandCase{"UnknownShort", {"-x"}, Action::Fail, "Unknown option -x"},
        CommandCase{"NoAbbreviations", {"--hom", "a.example"}, Action::Fail, "Unknown option --hom"},
        CommandCase{"MissingValue", {"--home"}, Action::Fail, "Missing argument for --home"},
        CommandCase{"EmptyAddress", {"--home="}, Action::Fail, "option --home needs a value"},
        CommandCase{"EmptyOrigin", {"--trusted-origin", ""}, Action::Fail, "option --trusted-origin needs a value"},
        CommandCase{"StrayArgument", {"portal.example"}, Action::Fail, "unexpected argument portal.example"},
        CommandCase{"StrayArgumentAfterDashes", {"--", "x"}, Action::Fail, "unexpected argument x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Values each option refuses, with the message that names both.
INSTANTIATE_TEST_SUITE_P(
    RefusedValues, StartCommandTest,
    testing::Values(
        CommandCase{"OriginWithoutScheme", {"--trusted-origin", "foo"}, Action::Fail,
                    "option --trusted-origin: 'foo' is not an origin (scheme://host[:port])"},
        CommandCase{"OriginWrittenAsAnAddress", {"--trusted-origin", "www.example.com"}, Action::Fail,
                    "option --trusted-origin: 'www.example.com' is not an origin (scheme://host[:port])"},
        CommandCase{"OriginWithoutHost", {"--trusted-origin=http://"}, Action::Fail,
                    "option --trusted-origin: 'http://' is not an origin (scheme://host[:port])"},
        CommandCase{"OriginPortOutOfRange", {"--trusted-origin", "http://h:99999"}, Action::Fail,
                    "option --trusted-origin: 'http://h:99999' is not an origin (scheme://host[:port])"},
        CommandCase{"OriginWithPath", {"--trusted-origin", "http://h/path"}, Action::Fail,
                    "option --trusted-origin: 'http://h/path' is not an origin (scheme://host[:port])"},
        CommandCase{"OriginWithQuery", {"--trusted-origin", "http://h?x=1"}, Action::Fail,
                    "option --trusted-origin: 'http://h?x=1' is not an origin (scheme://host[:port])"},
        CommandCase{"OriginWithUser", {"--trusted-origin", "http://me@h"}, Action::Fail,
                    "option --trusted-origin: 'http://me@h' is not an origin (scheme://host[:port])"},
        CommandCase{"OpaqueOrigin", {"--trusted-origin", "about:blank"}, Action::Fail,
                    "option --trusted-origin: 'about:blank' is not an origin (scheme://host[:port])"},
        CommandCase{"ABadOriginAfterAGoodOne", {"--trusted-origin", "http://a.example", "--trusted-origin", "b"},
                    Action::Fail, "option --trusted-origin: 'b' is not an origin (scheme://host[:port])"},
        CommandCase{"HomeWithoutHost", {"--home", "http:///x"}, Action::Fail, "option --home: 'http:///x' has no host"},
        CommandCase{"HomeWithOnlyAPort", {"--home", "http://:80/"}, Action::Fail,
                    "option --home: 'http://:80/' has no host"},
        CommandCase{"HomeOnThePortalWithoutHost", {"--home", "orvane:///index.html"}, Action::Fail,
                    "option --home: 'orvane:///index.html' has no host"},
        CommandCase{"HomeFile", {"--home", "file:///tmp/a.html"}, Action::Fail,
                    "option --home: 'file:///tmp/a.html' is not an http, https or orvane address"},
        CommandCase{"HomeAboutBlank", {"--home", "about:blank"}, Action::Fail,
                    "option --home: 'about:blank' is not an http, https or orvane address"},
        CommandCase{"HomeScript", {"--home", "javascript:alert(1)"}, Action::Fail,
                    "option --home: 'javascript:alert(1)' is not an http, https or orvane address"},
        CommandCase{"HomePortOutOfRange", {"--home", "http://h:99999/"}, Action::Fail,
                    "option --home: 'http://h:99999/' is not an address ("},
        CommandCase{"OfficialSiteOnThePortal", {"--official-site", "orvane://portal/"}, Action::Fail,
                    "option --official-site: 'orvane://portal/' is not an http or https address"},
        CommandCase{"OfficialSiteWithoutHost", {"--official-site", "https://"}, Action::Fail,
                    "option --official-site: 'https://' has no host"},
        CommandCase{"TopUpFile", {"--topup=file:///etc/passwd"}, Action::Fail,
                    "option --topup: 'file:///etc/passwd' is not an http or https address"},
        CommandCase{"TopUpWithOnlyAPort", {"--topup", "http://:8080/pay"}, Action::Fail,
                    "option --topup: 'http://:8080/pay' has no host"},
        CommandCase{"ServiceMail", {"--service", "mailto:help@example.com"}, Action::Fail,
                    "option --service: 'mailto:help@example.com' is not an http or https address"},
        CommandCase{"ServiceWithoutHost", {"--service", "https:///chat"}, Action::Fail,
                    "option --service: 'https:///chat' has no host"},
        CommandCase{"AllowedInsecureOriginWithPath", {"--allow-insecure-origin", "http://h/path"}, Action::Fail,
                    "option --allow-insecure-origin: 'http://h/path' is not an origin (scheme://host[:port])"}),
    [](const auto& info) { return std::string(info.param.name); });

// A trusted origin that is plain http, on a host other than this machine's
// loopback, is refused unless it is allowed by name: anyone on the network
// path could pose as it.
INSTANTIATE_TEST_SUITE_P(
    InsecureOrigins, StartCommandTest,
    testing::Values(
        CommandCase{"TrustedHttpOrigin", {"--trusted-origin", "http://games.example:8080"}, Action::Fail,
                    "option --trusted-origin: 'http://games.example:8080' is plain http, which anyone on the network "
                    "path could pose as; trust it anyway with --allow-insecure-origin=http://games.example:8080"},
        CommandCase{"TrustedHttpOriginInCapitalsWithASlash", {"--trusted-origin", "HTTP://Games.Example:80/"},
                    Action::Fail,
                    "option --trusted-origin: 'HTTP://Games.Example:80/' is plain http, which anyone on the network "
                    "path could pose as; trust it anyway with --allow-insecure-origin=http://games.example"},
        CommandCase{"HttpHome", {"--home", "http://portal.example/index.htm"}, Action::Fail,
                    "option --home: 'http://portal.example/index.htm' is plain http, which anyone on the network "
                    "path could pose as; trust it anyway with --allow-insecure-origin=http://portal.example"},
        CommandCase{"HomeWithoutScheme", {"--home", "portal.example"}, Action::Fail,
                    "option --home: 'portal.example' is plain http, which anyone on the network path could pose as; "
                    "trust it anyway with --allow-insecure-origin=http://portal.example"},
        CommandCase{"AnotherOriginAllowed",
                    {"--trusted-origin", "http://a.example", "--allow-insecure-origin", "http://b.example"},
                    Action::Fail,
                    "option --trusted-origin: 'http://a.example' is plain http, which anyone on the network path "
                    "could pose as; trust it anyway with --allow-insecure-origin=http://a.example"},
        CommandCase{"AnotherPortAllowed",
                    {"--trusted-origin", "http://a.example:8080", "--allow-insecure-origin", "http://a.example"},
                    Action::Fail,
                    "option --trusted-origin: 'http://a.example:8080' is plain http, which anyone on the network path "
                    "could pose as; trust it anyway with --allow-insecure-origin=http://a.example:8080"},
        CommandCase{"HttpsAllowedForHttp",
                    {"--trusted-origin", "http://a.example", "--allow-insecure-origin", "https://a.example"},
                    Action::Fail,
                    "option --trusted-origin: 'http://a.example' is plain http, which anyone on the network path "
                    "could pose as; trust it anyway with --allow-insecure-origin=http://a.example"},
        CommandCase{"AHostMadeToLookLikeLoopback", {"--trusted-origin", "http://127.0.0.1.example"}, Action::Fail,
                    "option --trusted-origin: 'http://127.0.0.1.example' is plain http, which anyone on the network "
                    "path could pose as; trust it anyway with --allow-insecure-origin=http://127.0.0.1.example"},
        CommandCase{"AllowedByName",
                    {"--trusted-origin", "http://a.example:8080", "--allow-insecure-origin=HTTP://A.example:8080/",
                     "--home", "http://h.example/", "--allow-insecure-origin", "http://h.example"},
                    Action::Run, ""},
        CommandCase{"Https", {"--trusted-origin", "https://a.example", "--home", "https://h.example/"}, Action::Run,
                    ""},
        CommandCase{"Localhost", {"--trusted-origin", "http://localhost:8080", "--home", "http://LOCALHOST/"},
                    Action::Run, ""},
        CommandCase{"Loopback", {"--trusted-origin", "http://127.0.0.1:8080", "--home", "http://127.1.2.3/"},
                    Action::Run, ""},
        CommandCase{"Ipv6Loopback", {"--trusted-origin", "http://[::1]:8080", "--home", "http://[::1]/"},
                    Action::Run, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks for each piece anywhere in the text, so order and layout are free to change. The list is
// written by hand: a new option is covered only once it is added here.
TEST(StartOptionsTest, HelpNamesEveryOptionWithItsValue) {
  const std::string help = StartOptionsHelp();
  for (const char* option : {"--home=URL", "--official-site=URL", "--topup=URL", "--service=URL",
                             "--trusted-origin=ORIGIN", "--allow-insecure-origin=ORIGIN", "-h, --help", "--version",
                             "scheme://host[:port]"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option << " in\n" << help;
  }
}

// Holds two command lines, running and asked, and the option names expected to differ, without
// their values and in the order they must come.
struct DifferenceCase {
  const char* name;
  std::vector<std::string> running;
  std::vector<std::string> asked;
  std::vector<std::string> differing;

  friend void PrintTo(const DifferenceCase& c, std::ostream* os) { *os << c.name; }
};

class DifferingOptionsTest : public testing::TestWithParam<DifferenceCase> {};

TEST_P(DifferingOptionsTest, NamesTheOptionsWhoseValuesInForceDiffer) {
  const DifferenceCase& c = GetParam();
  const CStartCommand running = ParseStartCommand(c.running);
  const CStartCommand asked = ParseStartCommand(c.asked);
  // Both lines must parse as runs first: two refused lines could otherwise compare as equal and
  // pass a case that expects no difference.
  ASSERT_EQ(running.action, Action::Run) << running.error;
  ASSERT_EQ(asked.action, Action::Run) << asked.error;
  // The lists are compared in order, so the right names in another order fail.
  EXPECT_EQ(DifferingStartOptions(running.options, asked.options), c.differing);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DifferingOptionsTest,
    testing::Values(
        DifferenceCase{"NoneGiven", {}, {}, {}},
        DifferenceCase{"TheSameGiven", {"--home", "https://a.example"}, {"--home=https://a.example"}, {}},
        DifferenceCase{"ADefaultWrittenOut", {}, {"--home", BuildConfig::kHomeUrl}, {}},
        DifferenceCase{"HomeWithItsSchemeWrittenOut", {"--home", "localhost/p"}, {"--home", "http://localhost/p"}, {}},
        DifferenceCase{"AnotherHome", {}, {"--home", "https://a.example"}, {"--home"}},
        DifferenceCase{"AnotherOfficialSite", {"--official-site", "a.example"}, {}, {"--official-site"}},
        DifferenceCase{"OriginsInAnotherOrderAndSpelling",
                       {"--trusted-origin", "https://a.example", "--trusted-origin", "https://b.example"},
                       {"--trusted-origin", "HTTPS://B.example:443", "--trusted-origin", "https://a.example/"},
                       {}},
        DifferenceCase{"AnotherOrigin", {}, {"--trusted-origin", "https://a.example"}, {"--trusted-origin"}},
        DifferenceCase{"OneOriginMore",
                       {"--trusted-origin", "https://a.example"},
                       {"--trusted-origin", "https://a.example", "--trusted-origin", "https://b.example"},
                       {"--trusted-origin"}},
        DifferenceCase{"AnotherInsecureOriginAllowed",
                       {"--allow-insecure-origin", "http://a.example"},
                       {"--allow-insecure-origin", "http://b.example"},
                       {"--allow-insecure-origin"}},
        DifferenceCase{"SeveralInTheHelpsOrder",
                       {},
                       {"--service", "s.example", "--trusted-origin", "https://a.example", "--home",
                        "https://h.example", "--topup", "t.example"},
                       {"--home", "--topup", "--service", "--trusted-origin"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
