/*
 * Checks how addresses are completed, classified and compared, using tables of strings. The first
 * part covers adding a default scheme, the second which addresses count as web addresses or may be
 * shown as pages, and the third whether a URI belongs to an origin in a configured list. The cases
 * are independent of each other and need no network or window.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "Address.h"
#include "TrustedOrigins.h"
#include "WebContext.h"

namespace {

struct SchemeCase {
  const char* input;
  const char* expected;
  // Prints the input in quotes, so that the empty case is visible in a test's output.
  friend void PrintTo(const SchemeCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }
};

class DefaultSchemeTest : public testing::TestWithParam<SchemeCase> {};

TEST_P(DefaultSchemeTest, AddsHttpOnlyWhereNoSchemeIsWritten) {
  EXPECT_EQ(Address::WithDefaultScheme(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, DefaultSchemeTest,
    testing::Values(SchemeCase{"www.orvane.example/index.htm", "http://www.orvane.example/index.htm"},
                    SchemeCase{"localhost:8080/a", "http://localhost:8080/a"},
                    SchemeCase{"127.0.0.1:8080", "http://127.0.0.1:8080"},
                    SchemeCase{"http://a.example/", "http://a.example/"},
                    SchemeCase{"HTTPS://a.example/", "HTTPS://a.example/"},
                    SchemeCase{"orvane://portal/index.html", "orvane://portal/index.html"},
                    SchemeCase{"file:///tmp/x.html", "file:///tmp/x.html"},
                    SchemeCase{"about:blank", "about:blank"},
                    SchemeCase{"javascript:void(0)", "javascript:void(0)"},
                    // Any other scheme is kept, never rewritten into a host.
                    SchemeCase{"x-orvane-test:foo", "x-orvane-test:foo"},
                    SchemeCase{"mailto:a@b.example", "mailto:a@b.example"},
                    SchemeCase{"view-source:http://a.example/", "view-source:http://a.example/"},
                    // A host and a port are no scheme.
                    SchemeCase{"a.example:8080", "http://a.example:8080"},
                    SchemeCase{"localhost:8080?q=1", "http://localhost:8080?q=1"},
                    SchemeCase{"", ""}));

TEST(AddressTest, WebAddressesAreHttpAndHttpsOnly) {
  EXPECT_TRUE(Address::IsWebAddress("http://a.example/"));
  EXPECT_TRUE(Address::IsWebAddress("HTTPS://a.example/"));
  EXPECT_FALSE(Address::IsWebAddress("file:///etc/passwd"));
  EXPECT_FALSE(Address::IsWebAddress("ssh://host"));
  // No default scheme is added here, so a bare host does not count.
  EXPECT_FALSE(Address::IsWebAddress("a.example"));
}

TEST(AddressTest, PagesShowOnlyWebAddressesAndThePortal) {
  // Unlike IsWebAddress, this check accepts an address without a scheme, as "a.example/g.htm"
  // shows.
  for (const char* shown : {"http://a.example/g.htm", "HTTPS://a.example/", "a.example/g.htm", "orvane://portal/"}) {
    EXPECT_TRUE(CWebContext::IsPageAddress(shown)) << shown;
  }
  // The list holds schemes that WithDefaultScheme leaves alone, so completing an address first
  // does not make it a page address.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "view-source:http://a.example/",
                              "data:text/html,<p>x</p>", "about:blank", "x-orvane-test:foo", "ftp://a.example/"}) {
    EXPECT_FALSE(CWebContext::IsPageAddress(refused)) << refused;
  }
}

// The list is written as in the settings text, with entries separated by semicolons, and trusted
// is the answer expected for uri.
struct OriginCase {
  const char* name;
  const char* list;
  const char* uri;
  bool trusted;

  friend void PrintTo(const OriginCase& c, std::ostream* os) { *os << c.name; }
};

class TrustedOriginsTest : public testing::TestWithParam<OriginCase> {};

TEST_P(TrustedOriginsTest, MatchesSchemeHostAndPort) {
  const OriginCase& c = GetParam();
  EXPECT_EQ(CTrustedOrigins::FromList(c.list).Contains(c.uri), c.trusted);
}

// An origin is compared as a whole, with letter case in the host ignored and a missing port taken
// as the scheme's own: 80 for http, 443 for https. Path and query play no part, so the broken
// percent signs in StrayPercent must not spoil the match. In UserInfoTrick the host is what
// follows the @, so it is evil.example. A blob address does not inherit the origin written inside
// it, and about:blank matches only when it is listed itself.
INSTANTIATE_TEST_SUITE_P(
    Origins, TrustedOriginsTest,
    testing::Values(
        OriginCase{"SameOrigin", "http://a.example", "http://a.example/x/y.htm?q=1", true},
        OriginCase{"StrayPercent", "http://a.example", "http://a.example/?d=100%#50%off", true},
        OriginCase{"HostCase", "http://A.Example", "http://a.EXAMPLE/", true},
        OriginCase{"DefaultPortWritten", "http://a.example:80", "http://a.example/", true},
        OriginCase{"DefaultPortLeftOut", "https://a.example", "https://a.example:443/", true},
        OriginCase{"OtherPort", "http://a.example", "http://a.example:8080/", false},
        OriginCase{"OtherScheme", "http://a.example", "https://a.example/", false},
        OriginCase{"Subdomain", "http://a.example", "http://evil.a.example/", false},
        OriginCase{"LookAlikeHost", "http://a.example", "http://a.example.evil/", false},
        OriginCase{"UserInfoTrick", "http://a.example", "http://a.example@evil.example/", false},
        OriginCase{"SecondEntry", "orvane://portal; http://127.0.0.1:4000", "http://127.0.0.1:4000/p", true},
        OriginCase{"CustomScheme", "orvane://portal", "orvane://portal/games/snake.html", true},
        OriginCase{"AboutBlankUnlisted", "http://a.example", "about:blank", false},
        OriginCase{"AboutSrcdocUnlisted", "http://a.example", "about:srcdoc", false},
        OriginCase{"DataUnlisted", "http://a.example", "data:text/html,<p>x</p>", false},
        OriginCase{"BlobOfTrustedOrigin", "http://a.example", "blob:http://a.example/0a1b", false},
        OriginCase{"AboutBlankListed", "about:blank", "about:blank", true},
        OriginCase{"Garbage", "http://a.example", "not a uri", false},
        OriginCase{"EmptyList", "", "http://a.example/", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
