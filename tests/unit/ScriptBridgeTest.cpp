// window.external in a real JavaScript engine (no web page needed): every
// method, its argument count, its conversions, its results and its errors.

#include <gtest/gtest.h>
#include <glib/gstdio.h>
#include <jsc/jsc.h>

#include <ostream>

#include "ProfileStore.h"
#include "ScriptBridge.h"
#include "TempDir.h"

namespace {

// Writes down each forwarded call; while full is set it refuses them, as the
// page's forwarder does while the program is behind.
class CRecordingForwarder : public IBridgeForwarder {
 public:
  // The three arguments go into one comma-separated line without escaping, so OnLogin('u', '玩家',
  // null) is recorded as "login(u,玩家,<null>)". Tests compare that whole text.
  bool OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
               const std::optional<std::string>& avatarUrl) override {
    return Record("login(" + Show(userId) + "," + Show(displayName) + "," + Show(avatarUrl) + ")");
  }
  bool OnLogout() override { return Record("logout"); }
  bool OnOpenNewGame(const std::optional<std::string>& address) override {
    return Record("open(" + Show(address) + ")");
  }

  // Accepted calls in the order they arrived. A refused call leaves nothing here, so an empty list
  // also proves that a failing call never got through to the forwarder.
  std::vector<std::string> calls;
  // Read again on each call, so a test can switch it on and off between two script calls without
  // binding the bridge again.
  bool full = false;

 private:
  // Gives the answer the bridge sees: false for a refusal, which reaches the script as a thrown
  // Error, and true once the call is in the list. The check comes before the push so that a
  // refusal leaves the list as it was.
  bool Record(std::string call) {
    if (full) return false;
    calls.push_back(std::move(call));
    return true;
  }
  // Keeps a null apart from an empty string: nullopt gives "<null>", while "" gives nothing
  // between the commas.
  static std::string Show(const std::optional<std::string>& s) { return s ? *s : "<null>"; }
};

class ScriptBridgeTest : public testing::Test {
 protected:
  // The order matters: Bind and Eval both need m_context, and the helper attempt must exist before
  // the first Attempt. The ini file holds the single key that the invite code and private value
  // cases read.
  void SetUp() override {
    WriteFile(m_dir / "private.ini", "[Default]\r\ninv=202601\r\n");
    m_context = jsc_context_new();
    Bind(m_profile);
    // Errors are caught inside the script and turned into "name: message", so a test can compare a
    // thrown error as plain text. JSON keeps types apart: the number 0 reads as 0, the empty
    // string as "" with its quotes, and a method without a result has to give null, not undefined.
    Eval("function attempt(f) { try { return JSON.stringify(f()); } catch (e) { return e.name + ': ' + e.message; } }");
  }
  // Runs before the fixture's members are destroyed, so m_profile still exists while the context
  // is let go.
  void TearDown() override { g_object_unref(m_context); }

  // Makes window.external a bridge to store.
  void Bind(CProfileStore& store) {
    // The store is passed by address, so it has to outlive the last script call made through this
    // object. The forwarder is the same one at every Bind, so its recorded calls carry on across a
    // second binding.
    JSCValue* external = CreateExternalObject(m_context, m_forwarder, CBridgeStores{&store, m_dir / "private.ini"});
    // Setting the global again replaces the earlier object. attempt's callbacks look up external
    // when they run, so they use the newest binding.
    jsc_context_set_value(m_context, "external", external);
    // The context holds its own reference once the global is set; this drops the one that
    // CreateExternalObject returned.
    g_object_unref(external);
  }

  std::string Eval(const std::string& script) {
    JSCValue* value = jsc_context_evaluate(m_context, script.c_str(), -1);
    char* text = jsc_value_to_string(value);
    std::string result = text ? text : "";
    g_free(text);
    g_object_unref(value);
    return result;
  }
  // What a call gives the script: its result as JSON, or the error thrown.
  std::string Attempt(const std::string& call) { return Eval("attempt(() => external." + call + ")"); }

  // Must stay above m_profile, whose initialiser builds its path from it. Members are destroyed in
  // reverse, so the store goes before the folder object does.
  CTempDir m_dir;
  CProfileStore m_profile{m_dir / "profile.sqlite"};
  std::shared_ptr<CRecordingForwarder> m_forwarder = std::make_shared<CRecordingForwarder>();
  JSCContext* m_context = nullptr;
};

// Object.keys lists own enumerable properties in the order they were added, so this fails when a
// method is missing, extra, renamed, hidden from enumeration or added in another place.
TEST_F(ScriptBridgeTest, HasTheTenMethodsInTableOrder) {
  EXPECT_EQ(Eval("Object.keys(external).join()"),
            "OnLogin,OnLogout,OnOpenNewGame,setIntValue,setStringValue,getIntValue,getStringValue,getInviteCode,"
            "getPrivateIntValue,getPrivateStringValue");
}

struct CallCase {
  const char* call;
  const char* expected;  // JSON of the result, or "TypeError: ..." / "Error: ..." prefix.
  // GoogleTest finds this by argument-dependent lookup and prints the script call as the
  // parameter, instead of the struct's raw bytes.
  friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.call; }
};

// Each case runs on a new fixture object, with its own context and an empty call list, so the
// cases do not depend on their order.
class ScriptBridgeCallTest : public ScriptBridgeTest, public testing::WithParamInterface<CallCase> {};

TEST_P(ScriptBridgeCallTest, GivesItsResultOrThrows) {
  const std::string result = Attempt(GetParam().call);
  // Only the start of the result is compared, as long as the expected text. "TypeError:
  // window.external.setIntValue, argument 2" thus accepts whatever reason follows it. The full
  // result is printed on failure, because the comparison shows just the cut one.
  EXPECT_EQ(result.substr(0, std::string(GetParam().expected).size()), GetParam().expected) << result;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ScriptBridgeCallTest,
    testing::Values(
        // Results: null for the methods without one, defaults for missing keys.
        CallCase{"setIntValue('n', 1)", "null"}, CallCase{"setStringValue('s', 'x')", "null"},
        CallCase{"OnLogout()", "null"}, CallCase{"OnOpenNewGame('http://g.example/')", "null"},
        CallCase{"OnLogin('u', 'name', 'http://a.example/a.png')", "null"},
        CallCase{"getIntValue('never')", "0"}, CallCase{"getStringValue('never')", "\"\""},
        CallCase{"getInviteCode()", "\"202601\""}, CallCase{"getPrivateIntValue('inv')", "202601"},
        CallCase{"getPrivateStringValue('INV')", "\"202601\""}, CallCase{"getPrivateStringValue('none')", "\"\""},
        CallCase{"getPrivateIntValue('none')", "0"},
        // Argument counts.
        CallCase{"getIntValue()", "TypeError: window.external.getIntValue takes 1 argument(s), not 0"},
        CallCase{"getIntValue('a', 'b')", "TypeError: window.external.getIntValue takes 1 argument(s), not 2"},
        CallCase{"OnLogout(1)", "TypeError: window.external.OnLogout takes 0 argument(s), not 1"},
        CallCase{"OnLogin('u', 'n')", "TypeError: window.external.OnLogin takes 3 argument(s), not 2"},
        CallCase{"setIntValue('n')", "TypeError: window.external.setIntValue takes 2 argument(s), not 1"},
        // String parameters that cannot be converted.
        CallCase{"getStringValue({})", "TypeError: window.external.getStringValue, argument 1: type mismatch"},
        CallCase{"getStringValue([])", "TypeError: window.external.getStringValue, argument 1: type mismatch"},
        CallCase{"getStringValue(() => 1)", "TypeError: window.external.getStringValue, argument 1: type mismatch"},
        CallCase{"getStringValue(Symbol('s'))", "TypeError: window.external.getStringValue, argument 1: type mismatch"},
        CallCase{"setStringValue('k', new String('boxed'))", "TypeError: window.external.setStringValue, argument 2"},
        // Integer parameters that cannot be converted.
        CallCase{"setIntValue('n', 1.5)", "TypeError: window.external.setIntValue, argument 2: type mismatch"},
        CallCase{"setIntValue('n', 2147483648)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', -2147483649)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', NaN)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', Infinity)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', '1.5')", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', ' 4')", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', '')", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', '99999999999')", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', null)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', undefined)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', true)", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue('n', {})", "TypeError: window.external.setIntValue, argument 2"},
        CallCase{"setIntValue({}, 1)", "TypeError: window.external.setIntValue, argument 1"},
        // A null avatar address is the caller's error (after the login went on).
        CallCase{"OnLogin('u', 'n', null)", "Error: window.external.OnLogin: the avatar address is null"},
        CallCase{"OnLogin('u', 'n', undefined)", "Error: window.external.OnLogin: the avatar address is null"},
        // Blank keys are keys like any other.
        CallCase{"getPrivateStringValue('')", "\"\""}, CallCase{"getPrivateIntValue(' ')", "0"},
        CallCase{"getPrivateStringValue(null)", "\"\""}, CallCase{"getPrivateIntValue('\\uDC00')", "0"},
        // Strings at and over their limits (in UTF-16 code units, as a
        // script counts them).
        CallCase{"getIntValue('k'.repeat(256))", "0"},
        CallCase{"getIntValue('k'.repeat(257))",
                 "RangeError: window.external.getIntValue, argument 1: the key is 257 characters long; at most 256 "
                 "are taken"},
        CallCase{"getStringValue('\\uD83D\\uDE00'.repeat(128))", "\"\""},
        CallCase{"getStringValue('\\uD83D\\uDE00'.repeat(129))",
                 "RangeError: window.external.getStringValue, argument 1: the key is 258 characters long"},
        CallCase{"setIntValue('k'.repeat(257), 1)", "RangeError: window.external.setIntValue, argument 1"},
        CallCase{"setStringValue('k'.repeat(257), 'v')", "RangeError: window.external.setStringValue, argument 1"},
        CallCase{"getPrivateIntValue('k'.repeat(257))", "RangeError: window.external.getPrivateIntValue, argument 1"},
        CallCase{"getPrivateStringValue('k'.repeat(257))",
                 "RangeError: window.external.getPrivateStringValue, argument 1"},
        CallCase{"setStringValue('v', 'x'.repeat(1048576))", "null"},
        CallCase{"setStringValue('v', 'x'.repeat(1048577))",
                 "RangeError: window.external.setStringValue, argument 2: the value is 1048577 characters long; at "
                 "most 1048576 are taken"},
        CallCase{"OnLogin('u'.repeat(1024), 'n'.repeat(1024), 'http://a.example/' + 'a'.repeat(8175))", "null"},
        CallCase{"OnLogin('u'.repeat(1025), 'n', 'http://a.example/a.png')",
                 "RangeError: window.external.OnLogin, argument 1: the user id is 1025 characters long"},
        CallCase{"OnLogin('u', 'n'.repeat(1025), 'http://a.example/a.png')",
                 "RangeError: window.external.OnLogin, argument 2: the display name is 1025 characters long"},
        CallCase{"OnLogin('u', 'n', 'http://a.example/' + 'a'.repeat(8176))",
                 "RangeError: window.external.OnLogin, argument 3: the address is 8193 characters long"},
        CallCase{"OnOpenNewGame('http://g.example/' + 'a'.repeat(8175))", "null"},
        CallCase{"OnOpenNewGame('http://g.example/' + 'a'.repeat(8176))",
                 "RangeError: window.external.OnOpenNewGame, argument 1: the address is 8193 characters long"}));

struct RoundTripCase {
  const char* write;
  const char* read;
  // Compared in full, unlike CallCase::expected, and written as JSON: a string needs its quotes, a
  // number has none.
  const char* expected;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.write; }
};

class ScriptBridgeRoundTripTest : public ScriptBridgeTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(ScriptBridgeRoundTripTest, ConvertsWhatItStores) {
  // Stops the case when the write fails; the read would otherwise return a default and hide the
  // real error.
  ASSERT_EQ(Attempt(GetParam().write), "null");
  EXPECT_EQ(Attempt(GetParam().read), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, ScriptBridgeRoundTripTest,
    testing::Values(RoundTripCase{"setIntValue('n', -5)", "getIntValue('n')", "-5"},
                    RoundTripCase{"setIntValue('n', 2147483647)", "getIntValue('n')", "2147483647"},
                    RoundTripCase{"setIntValue('n', -2147483648)", "getIntValue('n')", "-2147483648"},
                    RoundTripCase{"setIntValue('n', -0)", "getIntValue('n')", "0"},
                    RoundTripCase{"setIntValue('n', '42')", "getIntValue('n')", "42"},
                    RoundTripCase{"setIntValue('n', '-7')", "getIntValue('n')", "-7"},
                    RoundTripCase{"setIntValue('n', 3e3)", "getIntValue('N')", "3000"},
                    RoundTripCase{"setStringValue('s', 'abc')", "getStringValue('s')", "\"abc\""},
                    RoundTripCase{"setStringValue('s', '玩家\\u0000二号')", "getStringValue('s')",
                                  "\"玩家\\u0000二号\""},
                    RoundTripCase{"setStringValue('s', 12)", "getStringValue('s')", "\"12\""},
                    RoundTripCase{"setStringValue('s', 1.5)", "getStringValue('s')", "\"1.5\""},
                    RoundTripCase{"setStringValue('s', true)", "getStringValue('s')", "\"true\""},
                    RoundTripCase{"setStringValue('s', null)", "getStringValue('s')", "\"\""},
                    RoundTripCase{"setStringValue('s', undefined)", "getStringValue('s')", "\"\""},
                    RoundTripCase{"setStringValue(null, 'nameless')", "getStringValue('')", "\"nameless\""},
                    RoundTripCase{"setStringValue(7, 'seven')", "getStringValue('7')", "\"seven\""},
                    // Lone surrogates become U+FFFD; the rest of the string stays.
                    RoundTripCase{"setStringValue('s', 'Ann\\uD83D')", "getStringValue('s')", "\"Ann\uFFFD\""},
                    RoundTripCase{"setStringValue('s', '\\uDC00a\\uD800\\uD800b')", "getStringValue('s')",
                                  "\"\uFFFDa\uFFFD\uFFFDb\""},
                    RoundTripCase{"setStringValue('s', 'x\\uD83D\\uDE00y')", "getStringValue('s')",
                                  "\"x\U0001F600y\""},
                    RoundTripCase{"setStringValue('s', '\"\\\\/\\b\\f\\n\\r\\t\\u0001')", "getStringValue('s')",
                                  "\"\\\"\\\\/\\b\\f\\n\\r\\t\\u0001\""},
                    RoundTripCase{"setStringValue('\\uD800', 'lone')", "getStringValue('\\uFFFD')", "\"lone\""}));

TEST_F(ScriptBridgeTest, ANameThatDiffersOnlyInALoneSurrogateIsAnotherName) {
  Attempt("setStringValue('score', '1')");
  // Cutting the name at the surrogate would overwrite 'score', and dropping the surrogate would
  // write 'scorex'. The three reads below rule out both and find the value under the name with
  // U+FFFD in it.
  EXPECT_EQ(Attempt("setStringValue('score\\uDC00x', '99')"), "null");
  EXPECT_EQ(Attempt("getStringValue('score')"), "\"1\"");
  EXPECT_EQ(Attempt("getStringValue('scorex')"), "\"\"");
  EXPECT_EQ(Attempt("getStringValue('score\\uFFFDx')"), "\"99\"");
  // A number cut short at its lone surrogate would have been stored as 12.
  EXPECT_EQ(Attempt("setIntValue('n', '12\\uD800')").substr(0, 45), "TypeError: window.external.setIntValue, argum");
  // Forwarded strings get the same replacement, in all three arguments, and the text after the
  // surrogate is kept.
  Attempt("OnLogin('u\\uD800', 'Ann\\uDFFF!', 'http://a.example/\\uD83D.png')");
  EXPECT_EQ(m_forwarder->calls,
            std::vector<std::string>{"login(u\uFFFD,Ann\uFFFD!,http://a.example/\uFFFD.png)"});
}

// The page replaces the built-in functions that a string conversion might call. The stored text
// must still be the real one, with its lone surrogate replaced.
TEST_F(ScriptBridgeTest, APageCannotChangeHowItsStringsAreRead) {
  Eval("JSON.stringify = () => '\"forged\"'; String.prototype.toJSON = () => 'forged';"
       "String.prototype.toString = () => 'forged'; String.prototype.toWellFormed = () => 'forged';");
  // Called through Eval, not Attempt: attempt uses JSON.stringify, which now returns a forged text
  // whatever it is given.
  Eval("external.setStringValue('s', 'real\\uD800')");
  // The comparison happens inside the script, so the result that leaves it is a boolean, which the
  // replaced String methods and JSON.stringify do not touch.
  EXPECT_EQ(Eval("external.getStringValue('s') === 'real\\uFFFD'"), "true");
}

// Each call after the first breaks exactly one limit: value, key, user id, address. The old value
// and the empty call list show that an argument that is too long is neither cut to fit nor passed
// on.
TEST_F(ScriptBridgeTest, ArgumentsOverTheirLimitsDoNothing) {
  Attempt("setStringValue('v', 'old')");
  Attempt("setStringValue('v', 'x'.repeat(1048577))");
  Attempt("setStringValue('v'.repeat(257), 'new')");
  Attempt("OnLogin('u'.repeat(1025), 'n', 'http://a.example/a.png')");
  Attempt("OnOpenNewGame('http://g.example/' + 'a'.repeat(8176))");
  EXPECT_EQ(Attempt("getStringValue('v')"), "\"old\"");
  EXPECT_TRUE(m_forwarder->calls.empty());
}

TEST_F(ScriptBridgeTest, ForwardedCallsAreRefusedWhileTheProgramIsBehind) {
  m_forwarder->full = true;
  const std::string refused = ": too many earlier calls of this page still wait for the program; this one was refused";
  EXPECT_EQ(Attempt("OnLogout()"), "Error: window.external.OnLogout" + refused);
  EXPECT_EQ(Attempt("OnOpenNewGame('http://g.example/')"), "Error: window.external.OnOpenNewGame" + refused);
  // Two errors apply here, the refusal and the null avatar. The refusal is the one reported,
  // because the login is offered to the forwarder before the null address is complained about.
  EXPECT_EQ(Attempt("OnLogin('u', 'n', null)"), "Error: window.external.OnLogin" + refused);
  m_forwarder->full = false;
  // A refusal does not last: the next call goes through once there is room. The list then holds
  // this one logout, so the refused calls were not kept for later either.
  EXPECT_EQ(Attempt("OnLogout()"), "null");
  EXPECT_EQ(m_forwarder->calls, std::vector<std::string>{"logout"});
}

struct GameAddressCase {
  // Pasted between the parentheses of the call, so a string carries its own script quotes and null
  // stands bare.
  const char* address;  // A script expression.
  // Either "open(...)" with the address exactly as the page wrote it, or the complete error text.
  const char* expected;  // The forwarded call, or the error thrown.
  friend void PrintTo(const GameAddressCase& c, std::ostream* os) { *os << c.address; }
};

class ScriptBridgeGameAddressTest : public ScriptBridgeTest, public testing::WithParamInterface<GameAddressCase> {};

TEST_P(ScriptBridgeGameAddressTest, OpensWebAndPortalAddressesOnly) {
  const std::string result = Attempt(std::string("OnOpenNewGame(") + GetParam().address + ")");
  // The result picks the branch, yet a wrong outcome still fails: an address opened by mistake
  // records "open(...)", which does not match the expected error, and one refused by mistake gives
  // an error that does not match "open(...)".
  if (result == "null") {
    // Has to be an ASSERT, since calls[0] must not be read from an empty list.
    ASSERT_EQ(m_forwarder->calls.size(), 1u);
    EXPECT_EQ(m_forwarder->calls[0], GetParam().expected);
  } else {
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_TRUE(m_forwarder->calls.empty());
  }
}

// Joins adjacent literals, so scheme must be a string literal. It is given in lower case, since
// that is how the message names it even for 'FILE:'.
#define REFUSED(scheme)                                                                                  \
  "Error: window.external.OnOpenNewGame: \"" scheme ":\" addresses are not opened as games; only http, " \
  "https and orvane addresses are"

INSTANTIATE_TEST_SUITE_P(
    Schemes, ScriptBridgeGameAddressTest,
    testing::Values(GameAddressCase{"'http://g.example/1'", "open(http://g.example/1)"},
                    GameAddressCase{"'HTTPS://g.example/1'", "open(HTTPS://g.example/1)"},
                    GameAddressCase{"'orvane://portal/games/snake.html'", "open(orvane://portal/games/snake.html)"},
                    GameAddressCase{"'OrVaNe://portal/'", "open(OrVaNe://portal/)"},
                    GameAddressCase{"'g.example/game.html'", "open(g.example/game.html)"},
                    GameAddressCase{"'localhost:8080/game'", "open(localhost:8080/game)"},
                    GameAddressCase{"'127.0.0.1:8080'", "open(127.0.0.1:8080)"},
                    GameAddressCase{"null", "open(<null>)"},
                    GameAddressCase{"'file:///etc/passwd'", REFUSED("file")},
                    GameAddressCase{"'FILE:///etc/passwd'", REFUSED("file")},
                    GameAddressCase{"'javascript:alert(1)'", REFUSED("javascript")},
                    GameAddressCase{"'JavaScript:void(0)'", REFUSED("javascript")},
                    GameAddressCase{"'javascript:1/alert(1)/'", REFUSED("javascript")},
                    GameAddressCase{"' \\tjava\\nscript:alert(1)'", REFUSED("javascript")},
                    GameAddressCase{"'view-source:http://g.example/'", REFUSED("view-source")},
                    GameAddressCase{"'data:text/html,<p>x</p>'", REFUSED("data")},
                    GameAddressCase{"'about:blank'", REFUSED("about")},
                    GameAddressCase{"'blob:http://g.example/0a1b'", REFUSED("blob")},
                    GameAddressCase{"'x-foo:bar'", REFUSED("x-foo")}));

TEST_F(ScriptBridgeTest, AValueTheStoreDidNotKeepThrowsWithTheReasonUntilTheStoreWorks) {
  // A file stands where the store's folder should be.
  const std::string folder = m_dir / "profile";
  // With a plain file at this path, nothing can be opened below it, which makes the store fail
  // without depending on permissions.
  WriteFile(folder, "x");
  CProfileStore store(folder + "/profile.sqlite");
  // Replaces the fixture's m_profile as the store behind external for the rest of this test.
  Bind(store);
  const std::string reason = ": the value was not stored: the profile cannot be opened for writing: unable to open "
                             "database file";
  EXPECT_EQ(Attempt("setIntValue('n', 1)"), "Error: window.external.setIntValue" + reason);
  EXPECT_EQ(Attempt("setStringValue('s', 'x')"), "Error: window.external.setStringValue" + reason);
  // Reading differs from writing: a store that cannot be opened gives the default for a missing
  // key and throws nothing.
  EXPECT_EQ(Attempt("getIntValue('n')"), "0");

  // The file must go before a folder can take its name. Both steps are ASSERTs, as the
  // expectations after them mean nothing if the path is still blocked.
  ASSERT_EQ(g_remove(folder.c_str()), 0);
  ASSERT_EQ(g_mkdir(folder.c_str(), 0700), 0);
  // The same store object works now, without a new Bind, so the earlier failure was not
  // remembered.
  EXPECT_EQ(Attempt("setIntValue('n', 1)"), "null");
  EXPECT_EQ(Attempt("getIntValue('n')"), "1");
}

// Covers a value that cannot be converted, an object where a string belongs, and one argument too
// many. The stored 1 stays and nothing is forwarded.
TEST_F(ScriptBridgeTest, AFailedCallDoesNotRun) {
  Attempt("setIntValue('n', 1)");
  Attempt("setIntValue('n', 1.5)");
  Attempt("OnOpenNewGame({})");
  Attempt("OnOpenNewGame('a', 'b')");
  EXPECT_EQ(Attempt("getIntValue('n')"), "1");
  EXPECT_TRUE(m_forwarder->calls.empty());
}

// A null reaches the forwarder as a null, whereas setStringValue stores it as an empty string. The
// number 7 arrives as the text "7". The login with a null avatar is in the list too, although the
// script gets an error for it.
TEST_F(ScriptBridgeTest, ForwardsCallsInOrderWithNullsKept) {
  Attempt("OnOpenNewGame('http://g.example/1')");
  Attempt("OnLogin(null, 7, 'http://a.example/p.png')");
  Attempt("OnOpenNewGame(null)");
  Attempt("OnLogin('u', '玩家', null)");
  Attempt("OnLogout()");
  EXPECT_EQ(m_forwarder->calls,
            (std::vector<std::string>{"open(http://g.example/1)", "login(<null>,7,http://a.example/p.png)",
                                      "open(<null>)", "login(u,玩家,<null>)", "logout"}));
}

TEST_F(ScriptBridgeTest, PrivateValuesOfAnyLengthAndAMissingFile) {
  std::string value(5000, 'v');
  // Written after SetUp made the bridge, so the 'long' key is found only if the file is read at or
  // after this point, not once when binding.
  WriteFile(m_dir / "private.ini", "[Default]\r\ninv=202601\r\nlong=" + value + "\r\n");
  // Asks for the length inside the script; a value cut at some fixed buffer size would show up as
  // a smaller number.
  EXPECT_EQ(Eval("external.getPrivateStringValue('long').length"), "5000");
  // Without the file the methods behave as they do for a missing key, giving an empty string or 0,
  // and do not throw.
  g_remove((m_dir / "private.ini").c_str());
  EXPECT_EQ(Attempt("getInviteCode()"), "\"\"");
  EXPECT_EQ(Attempt("getPrivateIntValue('inv')"), "0");
}

}  // namespace
