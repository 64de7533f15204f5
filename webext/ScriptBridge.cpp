/*
 * Builds the script object whose functions read and write stored values or hand calls to a
 * forwarder. A table gives each method its name, parameters and action, and one native callback,
 * Call, serves them all. Call checks the argument count, converts every argument, runs the action
 * and turns its Result into a script value or a thrown error. Actions therefore rely on the table:
 * the positions and types they read must match the parameters listed beside them.
 */
#include "ScriptBridge.h"

#include <cstdint>
#include <variant>
#include <vector>

#include "BridgeArguments.h"
#include "GameAddress.h"
#include "PrivateIni.h"

namespace {

constexpr const char* kSection = "Default";

struct Param {
  enum class Type { String, Int } type;
  size_t maxLength;  // Strings only.
  const char* what;
};

constexpr Param kKey{Param::Type::String, BridgeLimits::kKey, "the key"};
constexpr Param kUserId{Param::Type::String, BridgeLimits::kUserText, "the user id"};
constexpr Param kDisplayName{Param::Type::String, BridgeLimits::kUserText, "the display name"};
constexpr Param kAddress{Param::Type::String, BridgeLimits::kAddress, "the address"};
constexpr Param kValue{Param::Type::String, BridgeLimits::kValue, "the value"};
// The limit of 0 is never applied: Convert returns for an Int before it reaches the length check.
constexpr Param kInt{Param::Type::Int, 0, "the value"};

struct None {};
struct Failure {
  std::string message;  // Thrown as an Error, after the method's name.
};
using Result = std::variant<None, int32_t, std::string, Failure>;
using Arg = std::variant<BridgeArguments::StringArg, int32_t>;

// Copied into every bound method. The copies share one forwarder and point to the same profile,
// which must outlive the script functions.
struct MethodContext {
  std::shared_ptr<IBridgeForwarder> forwarder;
  CBridgeStores stores;
};

// Keeps null apart from an empty string, for actions that treat them differently. std::get throws
// if the parameter at i was declared Int, so the table entry must say String there.
const BridgeArguments::StringArg& StrArg(const std::vector<Arg>& args, size_t i) {
  return std::get<BridgeArguments::StringArg>(args[i]);
}

// For the value methods, which have no notion of null: a null key or value reaches the store as an
// empty string.
std::string Str(const std::vector<Arg>& args, size_t i) { return StrArg(args, i).value_or(std::string()); }

Result Forwarded(bool accepted) {
  if (accepted) return None{};
  return Failure{"too many earlier calls of this page still wait for the program; this one was refused"};
}

Result Stored(bool stored, const std::string& reason) {
  if (stored) return None{};
  return Failure{"the value was not stored: " + reason};
}

// The action is a plain function pointer, so its lambda can capture nothing; all it needs comes
// through context and args.
struct Method {
  const char* name;
  std::vector<Param> params;
  Result (*run)(MethodContext& context, const std::vector<Arg>& args);
};

// In the order of the dispatch table; each name is called as a method of
// window.external.
const Method kMethods[] = {
    {"OnLogin", {kUserId, kDisplayName, kAddress},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       // A refused call ends here, so with a null avatar address as well, the script sees the
       // refusal and not the address error.
       if (!c.forwarder->OnLogin(StrArg(a, 0), StrArg(a, 1), StrArg(a, 2))) return Forwarded(false);
       // The login itself has been handed on; a missing picture address is
       // still the caller's error.
       if (!StrArg(a, 2)) return Failure{"the avatar address is null"};
       return None{};
     }},
    {"OnLogout", {},
     [](MethodContext& c, const std::vector<Arg>&) -> Result { return Forwarded(c.forwarder->OnLogout()); }},
    {"OnOpenNewGame", {kAddress},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       const BridgeArguments::StringArg& address = StrArg(a, 0);
       // A null address skips the scheme check and is forwarded as null.
       if (address && !GameAddress::MayOpen(*address)) {
         return Failure{"\"" + GameAddress::SchemeOf(*address) +
                        ":\" addresses are not opened as games; only http, https and " +
                        GameAddress::kPortalScheme + " addresses are"};
       }
       return Forwarded(c.forwarder->OnOpenNewGame(address));
     }},
    {"setIntValue", {kKey, kInt},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string reason;
       const bool stored = c.stores.profile->WriteInt(kSection, Str(a, 0), std::get<int32_t>(a[1]), &reason);
       return Stored(stored, reason);
     }},
    {"setStringValue", {kKey, kValue},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string reason;
       const bool stored = c.stores.profile->WriteString(kSection, Str(a, 0), Str(a, 1), &reason);
       return Stored(stored, reason);
     }},
    {"getIntValue", {kKey},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       return c.stores.profile->GetInt(kSection, Str(a, 0), 0);
     }},
    {"getStringValue", {kKey},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       return c.stores.profile->GetString(kSection, Str(a, 0), std::string());
     }},
    {"getInviteCode", {},
     [](MethodContext& c, const std::vector<Arg>&) -> Result {
       return PrivateIni::ReadString(c.stores.privateIniPath, kSection, "inv");
     }},
    {"getPrivateIntValue", {kKey},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       return PrivateIni::ReadInt(c.stores.privateIniPath, kSection, Str(a, 0), 0);
     }},
    {"getPrivateStringValue", {kKey},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       return PrivateIni::ReadString(c.stores.privateIniPath, kSection, Str(a, 0));
     }},
};

// Each script function owns one of these. The method pointer stays valid because kMethods has
// static storage.
struct BoundMethod {
  const Method* method;
  MethodContext context;
};

// Leaves the exception pending in the context; the undefined value only fills the return slot.
// Callers must return at once and run nothing further.
JSCValue* Throw(JSCContext* context, const char* kind, const std::string& message) {
  jsc_context_throw_with_name(context, kind, message.c_str());
  return jsc_value_new_undefined(context);
}

JSCValue* ToScript(JSCContext* context, const std::string& name, const Result& result) {
  if (std::holds_alternative<int32_t>(result)) return jsc_value_new_number(context, std::get<int32_t>(result));
  if (std::holds_alternative<std::string>(result)) {
    const std::string& text = std::get<std::string>(result);
    // Passing the length with the bytes keeps text after an embedded NUL, which a plain C string
    // would cut off.
    g_autoptr(GBytes) bytes = g_bytes_new(text.data(), text.size());
    return jsc_value_new_string_from_bytes(context, bytes);
  }
  if (std::holds_alternative<Failure>(result)) {
    return Throw(context, "Error", name + ": " + std::get<Failure>(result).message);
  }
  return jsc_value_new_null(context);
}

// Why an argument was not taken: the kind of error thrown and its text.
struct Refusal {
  const char* kind;
  std::string message;
};

// Converts value into args, or says why it cannot be taken.
std::optional<Refusal> Convert(JSCValue* value, const Param& param, std::vector<Arg>& args) {
  std::string error;
  if (param.type == Param::Type::Int) {
    int32_t number = 0;
    if (!BridgeArguments::ToInt(value, &number, &error)) return Refusal{"TypeError", error};
    args.emplace_back(number);
    return std::nullopt;
  }
  BridgeArguments::StringArg text;
  if (!BridgeArguments::ToString(value, &text, &error)) return Refusal{"TypeError", error};
  // Counted in script characters, not UTF-8 bytes, so the limit matches the length a script sees.
  // Null counts as 0 and passes. A key of 256 characters is taken; one of 257 gives "the key is
  // 257 characters long; at most 256 are taken".
  const size_t length = text ? BridgeArguments::ScriptLength(*text) : 0;
  if (length > param.maxLength) {
    return Refusal{"RangeError", std::string(param.what) + " is " + std::to_string(length) +
                                     " characters long; at most " + std::to_string(param.maxLength) +
                                     " are taken"};
  }
  args.emplace_back(std::move(text));
  return std::nullopt;
}

// Entry point for every method; data tells which one was called. The returned value passes to the
// script engine.
JSCValue* Call(GPtrArray* jsArgs, gpointer data) {
  auto* bound = static_cast<BoundMethod*>(data);
  const Method& method = *bound->method;
  JSCContext* context = jsc_context_get_current();
  const std::string name = std::string("window.external.") + method.name;
  // The match is exact, so extra arguments are refused too, and the loop below can index params
  // safely. Calling setIntValue with one argument gives "window.external.setIntValue takes 2
  // argument(s), not 1".
  if (jsArgs->len != method.params.size()) {
    return Throw(context, "TypeError",
                 name + " takes " + std::to_string(method.params.size()) + " argument(s), not " +
                     std::to_string(jsArgs->len));
  }
  std::vector<Arg> args;
  // All arguments are converted before the action runs, so a bad second argument leaves nothing
  // stored or sent. The first refusal ends the loop, and its message counts positions from 1.
  for (guint i = 0; i < jsArgs->len; ++i) {
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(jsArgs, i));
    if (std::optional<Refusal> refusal = Convert(value, method.params[i], args)) {
      return Throw(context, refusal->kind, name + ", argument " + std::to_string(i + 1) + ": " + refusal->message);
    }
  }
  return ToScript(context, name, method.run(bound->context, args));
}

}  // namespace

// The caller owns the returned object and must release it. Each call makes a fresh set of
// functions tied to the given forwarder.
JSCValue* CreateExternalObject(JSCContext* context, std::shared_ptr<IBridgeForwarder> forwarder,
                               const CBridgeStores& stores) {
  JSCValue* external = jsc_value_new_object(context, nullptr, nullptr);
  for (const Method& method : kMethods) {
    auto* bound = new BoundMethod{&method, MethodContext{forwarder, stores}};
    // The function takes over bound and deletes it through the destroy callback when it is itself
    // destroyed, which also drops its share of the forwarder.
    g_autoptr(JSCValue) function = jsc_value_new_function_variadic(
        context, method.name, G_CALLBACK(Call), bound, [](gpointer p) { delete static_cast<BoundMethod*>(p); },
        JSC_TYPE_VALUE);
    // Enumerable alone leaves the property neither writable nor configurable, so a page's script
    // can list the methods but cannot replace or delete them.
    jsc_value_object_define_property_data(external, method.name, JSC_VALUE_PROPERTY_ENUMERABLE, function);
  }
  return external;
}
