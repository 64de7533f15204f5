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

class CRecordingForwarder : public IBridgeForwarder {
 public:
  void OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
               const std::optional<std::string>& avatarUrl) override {
    calls.push_back("login(" + Show(userId) + "," + Show(displayName) + "," + Show(avatarUrl) + ")");
  }
  void OnLogout() override { calls.push_back("logout"); }
  void OnOpenNewGame(const std::optional<std::string>& address) override { calls.push_back("open(" + Show(address) + ")"); }

  std::vector<std::string> calls;

 private:
  static std::string Show(const std::optional<std::string>& s) { return s ? *s : "<null>"; }
};

class ScriptBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(m_dir / "private.ini", "[Default]\r\ninv=202601\r\n");
    m_context = jsc_context_new();
    JSCValue* external = CreateExternalObject(m_context, m_forwarder, CBridgeStores{&m_profile, m_dir / "private.ini"});
    jsc_context_set_value(m_context, "external", external);
    g_object_unref(external);
    Eval("function attempt(f) { try { return JSON.stringify(f()); } catch (e) { return e.name + ': ' + e.message; } }");
  }
  void TearDown() override { g_object_unref(m_context); }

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

  CTempDir m_dir;
  CProfileStore m_profile{m_dir / "profile.sqlite"};
  std::shared_ptr<CRecordingForwarder> m_forwarder = std::make_shared<CRecordingForwarder>();
  JSCContext* m_context = nullptr;
};

TEST_F(ScriptBridgeTest, HasTheTenMethodsInTableOrder) {
  EXPECT_EQ(Eval("Object.keys(external).join()"),
            "OnLogin,OnLogout,OnOpenNewGame,setIntValue,setStringValue,getIntValue,getStringValue,getInviteCode,"
            "getPrivateIntValue,getPrivateStringValue");
}

struct CallCase {
  const char* call;
  const char* expected;  // JSON of the result, or "TypeError: ..." / "Error: ..." prefix.
  friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.call; }
};

class ScriptBridgeCallTest : public ScriptBridgeTest, public testing::WithParamInterface<CallCase> {};

TEST_P(ScriptBridgeCallTest, GivesItsResultOrThrows) {
  const std::string result = Attempt(GetParam().call);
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
        CallCase{"OnLogin('u', 'n', null)", "Error: OnLogin: the avatar address is null"},
        CallCase{"OnLogin('u', 'n', undefined)", "Error: OnLogin: the avatar address is null"}));

struct RoundTripCase {
  const char* write;
  const char* read;
  const char* expected;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.write; }
};

class ScriptBridgeRoundTripTest : public ScriptBridgeTest, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(ScriptBridgeRoundTripTest, ConvertsWhatItStores) {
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
                    RoundTripCase{"setStringValue(7, 'seven')", "getStringValue('7')", "\"seven\""}));

TEST_F(ScriptBridgeTest, AFailedCallDoesNotRun) {
  Attempt("setIntValue('n', 1)");
  Attempt("setIntValue('n', 1.5)");
  Attempt("OnOpenNewGame({})");
  Attempt("OnOpenNewGame('a', 'b')");
  EXPECT_EQ(Attempt("getIntValue('n')"), "1");
  EXPECT_TRUE(m_forwarder->calls.empty());
}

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
  WriteFile(m_dir / "private.ini", "[Default]\r\ninv=202601\r\nlong=" + value + "\r\n");
  EXPECT_EQ(Eval("external.getPrivateStringValue('long').length"), "5000");
  g_remove((m_dir / "private.ini").c_str());
  EXPECT_EQ(Attempt("getInviteCode()"), "\"\"");
  EXPECT_EQ(Attempt("getPrivateIntValue('inv')"), "0");
}

}  // namespace
