#include "ScriptBridge.h"

#include <cstdint>
#include <variant>
#include <vector>

#include "BridgeArguments.h"
#include "PrivateIni.h"
#include "ProfileStore.h"

namespace {

constexpr const char* kSection = "Default";

enum class Param { String, Int };

struct None {};
struct Failure {
  std::string message;
};
using Result = std::variant<None, int32_t, std::string, Failure>;
using Arg = std::variant<BridgeArguments::StringArg, int32_t>;

struct MethodContext {
  std::shared_ptr<IBridgeForwarder> forwarder;
  CBridgeStores stores;
};

const std::string& Str(const std::vector<Arg>& args, size_t i, std::string& storage) {
  const auto& value = std::get<BridgeArguments::StringArg>(args[i]);
  storage = value.value_or(std::string());
  return storage;
}

struct Method {
  const char* name;
  std::vector<Param> params;
  Result (*run)(MethodContext& context, const std::vector<Arg>& args);
};

// In the order of the dispatch table; each name is called as a method of
// window.external.
const Method kMethods[] = {
    {"OnLogin", {Param::String, Param::String, Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       const auto& avatar = std::get<BridgeArguments::StringArg>(a[2]);
       c.forwarder->OnLogin(std::get<BridgeArguments::StringArg>(a[0]), std::get<BridgeArguments::StringArg>(a[1]),
                            avatar);
       // The login itself has been handed on; a missing picture address is
       // still the caller's error.
       if (!avatar) return Failure{"OnLogin: the avatar address is null"};
       return None{};
     }},
    {"OnLogout", {},
     [](MethodContext& c, const std::vector<Arg>&) -> Result {
       c.forwarder->OnLogout();
       return None{};
     }},
    {"OnOpenNewGame", {Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       c.forwarder->OnOpenNewGame(std::get<BridgeArguments::StringArg>(a[0]));
       return None{};
     }},
    {"setIntValue", {Param::String, Param::Int},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string key;
       c.stores.profile->WriteInt(kSection, Str(a, 0, key), std::get<int32_t>(a[1]));
       return None{};
     }},
    {"setStringValue", {Param::String, Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string key, value;
       c.stores.profile->WriteString(kSection, Str(a, 0, key), Str(a, 1, value));
       return None{};
     }},
    {"getIntValue", {Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string key;
       return c.stores.profile->GetInt(kSection, Str(a, 0, key), 0);
     }},
    {"getStringValue", {Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string key;
       return c.stores.profile->GetString(kSection, Str(a, 0, key), std::string());
     }},
    {"getInviteCode", {},
     [](MethodContext& c, const std::vector<Arg>&) -> Result {
       return PrivateIni::ReadString(c.stores.privateIniPath, kSection, "inv");
     }},
    {"getPrivateIntValue", {Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string key;
       return PrivateIni::ReadInt(c.stores.privateIniPath, kSection, Str(a, 0, key), 0);
     }},
    {"getPrivateStringValue", {Param::String},
     [](MethodContext& c, const std::vector<Arg>& a) -> Result {
       std::string key;
       return PrivateIni::ReadString(c.stores.privateIniPath, kSection, Str(a, 0, key));
     }},
};

struct BoundMethod {
  const Method* method;
  MethodContext context;
};

JSCValue* Throw(JSCContext* context, const char* kind, const std::string& message) {
  jsc_context_throw_with_name(context, kind, message.c_str());
  return jsc_value_new_undefined(context);
}

JSCValue* ToScript(JSCContext* context, const Result& result) {
  if (std::holds_alternative<int32_t>(result)) return jsc_value_new_number(context, std::get<int32_t>(result));
  if (std::holds_alternative<std::string>(result)) {
    const std::string& text = std::get<std::string>(result);
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    return value;
  }
  if (std::holds_alternative<Failure>(result)) return Throw(context, "Error", std::get<Failure>(result).message);
  return jsc_value_new_null(context);
}

JSCValue* Call(GPtrArray* jsArgs, gpointer data) {
  auto* bound = static_cast<BoundMethod*>(data);
  const Method& method = *bound->method;
  JSCContext* context = jsc_context_get_current();
  const std::string name = std::string("window.external.") + method.name;
  if (jsArgs->len != method.params.size()) {
    return Throw(context, "TypeError",
                 name + " takes " + std::to_string(method.params.size()) + " argument(s), not " +
                     std::to_string(jsArgs->len));
  }
  std::vector<Arg> args;
  for (guint i = 0; i < jsArgs->len; ++i) {
    auto* value = static_cast<JSCValue*>(g_ptr_array_index(jsArgs, i));
    std::string error;
    bool converted = false;
    if (method.params[i] == Param::String) {
      BridgeArguments::StringArg text;
      converted = BridgeArguments::ToString(value, &text, &error);
      args.emplace_back(std::move(text));
    } else {
      int32_t number = 0;
      converted = BridgeArguments::ToInt(value, &number, &error);
      args.emplace_back(number);
    }
    if (!converted) return Throw(context, "TypeError", name + ", argument " + std::to_string(i + 1) + ": " + error);
  }
  return ToScript(context, method.run(bound->context, args));
}

}  // namespace

JSCValue* CreateExternalObject(JSCContext* context, std::shared_ptr<IBridgeForwarder> forwarder,
                               const CBridgeStores& stores) {
  JSCValue* external = jsc_value_new_object(context, nullptr, nullptr);
  for (const Method& method : kMethods) {
    auto* bound = new BoundMethod{&method, MethodContext{forwarder, stores}};
    JSCValue* function = jsc_value_new_function_variadic(
        context, method.name, G_CALLBACK(Call), bound, [](gpointer p) { delete static_cast<BoundMethod*>(p); },
        JSC_TYPE_VALUE);
    jsc_value_object_define_property_data(external, method.name, JSC_VALUE_PROPERTY_ENUMERABLE, function);
    g_object_unref(function);
  }
  return external;
}
