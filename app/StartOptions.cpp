#include "StartOptions.h"

#include <gio/gio.h>
#include <glib.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "Address.h"
#include "BuildConfig.h"
#include "GameAddress.h"

namespace {

using Action = CStartCommand::Action;

enum class ValueKind { HomeAddress, WebAddress, Origin };

// An option with one value (field) or a list of origins (list), each
// option given again adding one.
struct CValueOption {
  const char* name;  // As written on the command line.
  ValueKind kind;
  std::string CStartOptions::*field;
  std::vector<std::string> CStartOptions::*list;
};

constexpr CValueOption kValueOptions[] = {
    {"--home", ValueKind::HomeAddress, &CStartOptions::homeUrl, nullptr},
    {"--official-site", ValueKind::WebAddress, &CStartOptions::officialSite, nullptr},
    {"--topup", ValueKind::WebAddress, &CStartOptions::topUpUrl, nullptr},
    {"--service", ValueKind::WebAddress, &CStartOptions::serviceUrl, nullptr},
    {"--trusted-origin", ValueKind::Origin, nullptr, &CStartOptions::trustedOrigins},
    {"--allow-insecure-origin", ValueKind::Origin, nullptr, &CStartOptions::insecureOriginsAllowed},
};

// Addresses are read as browsers read them: a stray '%' in a path or query
// does not make the whole address unreadable.
constexpr GUriFlags kAddressFlags = GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED);

// What GLib's parser reads, in the order written.
struct CReadOptions {
  Action action = Action::Run;
  std::vector<std::pair<std::string, std::string>> values;  // Option, value.
};

// Called by the parser for every option it reads; it must not throw
// through the parser's C code.
gboolean OnOption(const char* option, const char* value, gpointer data, GError**) noexcept {
  auto* read = static_cast<CReadOptions*>(data);
  if (value) {
    read->values.emplace_back(option, value);
  } else if (read->action == Action::Run) {
    read->action = g_str_equal(option, "--version") ? Action::ShowVersion : Action::ShowHelp;
  }
  return TRUE;
}

GOptionContext* NewOptionContext(CReadOptions* read) {
  const gpointer onOption = reinterpret_cast<gpointer>(&OnOption);
  const GOptionEntry entries[] = {
      {"home", 0, 0, G_OPTION_ARG_CALLBACK, onOption, "portal page shown on the home tab", "URL"},
      {"official-site", 0, 0, G_OPTION_ARG_CALLBACK, onOption, "official website", "URL"},
      {"topup", 0, 0, G_OPTION_ARG_CALLBACK, onOption, "top-up page", "URL"},
      {"service", 0, 0, G_OPTION_ARG_CALLBACK, onOption, "customer-service page", "URL"},
      {"trusted-origin", 0, 0, G_OPTION_ARG_CALLBACK, onOption,
       "let this origin's pages use window.external; repeat for more", "ORIGIN"},
      {"allow-insecure-origin", 0, 0, G_OPTION_ARG_CALLBACK, onOption,
       "trust this plain-http origin all the same; repeat for more", "ORIGIN"},
      {"help", 'h', G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, onOption, "show this help and exit", nullptr},
      {"version", 0, G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, onOption, "show the version and exit", nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  GOptionContext* context = g_option_context_new(nullptr);
  // GLib's own --help prints and ends the process; ours only says so, so
  // that reading the command line stays a plain function.
  g_option_context_set_help_enabled(context, FALSE);
  g_option_context_set_summary(context, "Play browser games in their own window.");
  g_option_context_set_description(
      context,
      "The home page is an http, https or orvane address; the other addresses\n"
      "open in the default browser and are http or https. An address written\n"
      "without a scheme is loaded as http://.\n"
      "An origin is written scheme://host[:port]. Given origins replace the\n"
      "built-in list; the home page's own origin is always trusted, the\n"
      "built-in portal only when it is the home page.\n"
      "A trusted http origin (the home page's too) is refused unless it is\n"
      "this machine's (localhost, 127.0.0.0/8, ::1) or --allow-insecure-origin\n"
      "names it: anyone on the network path could pose as it.\n");
  GOptionGroup* group = g_option_group_new("orvane", "", "", read, nullptr);
  g_option_group_add_entries(group, entries);
  g_option_context_set_main_group(context, group);
  return context;
}

// Why value cannot be an address of an option of that kind, or nothing.
std::optional<std::string> AddressProblem(const std::string& value, bool portalAllowed) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GUri) uri = g_uri_parse(Address::WithDefaultScheme(value).c_str(), kAddressFlags, &error);
  if (!uri) return "is not an address (" + std::string(error->message) + ")";
  const std::string scheme = g_uri_get_scheme(uri);  // In lower case.
  if (scheme != "http" && scheme != "https" && !(portalAllowed && scheme == GameAddress::kPortalScheme)) {
    return portalAllowed ? std::string("is not an http, https or ") + GameAddress::kPortalScheme + " address"
                         : "is not an http or https address";
  }
  const char* host = g_uri_get_host(uri);
  if (!host || !*host) return "has no host";
  return std::nullopt;
}

// An origin is a scheme, a host and a port: "http://games.example:8080",
// also with a lone "/" after it, as an address bar shows it.
std::optional<std::string> OriginProblem(const std::string& value) {
  g_autoptr(GUri) uri = g_uri_parse(value.c_str(), kAddressFlags, nullptr);
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  const std::string path = uri ? g_uri_get_path(uri) : "";
  if (!host || !*host || g_uri_get_userinfo(uri) || g_uri_get_query(uri) || g_uri_get_fragment(uri) ||
      (!path.empty() && path != "/")) {
    return "is not an origin (scheme://host[:port])";
  }
  return std::nullopt;
}

std::optional<std::string> ValueProblem(ValueKind kind, const std::string& value) {
  switch (kind) {
    case ValueKind::HomeAddress:
      return AddressProblem(value, true);
    case ValueKind::WebAddress:
      return AddressProblem(value, false);
    case ValueKind::Origin:
      return OriginProblem(value);
  }
  return std::nullopt;
}

const CValueOption& FindValueOption(const std::string& name) {
  return *std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                       [&name](const CValueOption& option) { return name == option.name; });
}

CStartCommand Failed(CStartCommand command, std::string error) {
  command.action = Action::Fail;
  command.error = std::move(error);
  return command;
}

// Whether pages of origin (normalised) could be served by anyone on the
// network path: plain http to another machine than this one.
bool IsInsecureOrigin(const std::string& origin) {
  g_autoptr(GUri) uri = g_uri_parse(origin.c_str(), kAddressFlags, nullptr);
  if (!uri || g_strcmp0(g_uri_get_scheme(uri), "http") != 0) return false;
  const std::string host = g_uri_get_host(uri);
  if (host == "localhost") return false;
  g_autoptr(GInetAddress) address = g_inet_address_new_from_string(host.c_str());
  return !address || !g_inet_address_get_is_loopback(address);
}

// Why the origins in force cannot be trusted, naming the option that
// brought the first that cannot, or nothing.
std::optional<std::string> InsecureOriginProblem(const CStartOptions& options) {
  const std::vector<std::string> allowed = CTrustedOrigins(options.insecureOriginsAllowed).Entries();
  auto refused = [&allowed](const std::string& origin) {
    return IsInsecureOrigin(origin) && std::find(allowed.begin(), allowed.end(), origin) == allowed.end();
  };
  auto problem = [](const std::string& option, const std::string& value, const std::string& origin) {
    return "option " + option + ": '" + value + "' is plain http, which anyone on the network path could pose as; " +
           "trust it anyway with --allow-insecure-origin=" + origin;
  };
  for (const std::string& entry : options.trustedOrigins) {
    const std::vector<std::string> origin = CTrustedOrigins({entry}).Entries();
    if (!origin.empty() && refused(origin.front())) return problem("--trusted-origin", entry, origin.front());
  }
  const auto home = CTrustedOrigins::OriginOf(Address::WithDefaultScheme(options.homeUrl));
  if (home && refused(*home)) return problem("--home", options.homeUrl, *home);
  return std::nullopt;
}

// The origins, normalised, each once, sorted.
std::vector<std::string> OriginSet(const std::vector<std::string>& origins) {
  std::vector<std::string> set = CTrustedOrigins(origins).Entries();
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  return set;
}

}  // namespace

CStartOptions CStartOptions::Defaults() {
  CStartOptions options;
  options.homeUrl = BuildConfig::kHomeUrl;
  options.officialSite = BuildConfig::kOfficialSite;
  options.topUpUrl = BuildConfig::kTopUpUrl;
  options.serviceUrl = BuildConfig::kServiceUrl;
  options.trustedOrigins = CTrustedOrigins::FromList(BuildConfig::kTrustedOrigins).Entries();
  return options;
}

CTrustedOrigins CStartOptions::EffectiveTrustedOrigins() const {
  std::vector<std::string> entries;
  // The built-in portal's pages, framed or opened by another home, could
  // be made to use the script interface for it.
  for (const std::string& origin : trustedOrigins) {
    if (Address::SchemeOf(origin) != GameAddress::kPortalScheme) entries.push_back(origin);
  }
  if (auto home = CTrustedOrigins::OriginOf(Address::WithDefaultScheme(homeUrl))) entries.push_back(*home);
  return CTrustedOrigins(entries);
}

CStartCommand ParseStartCommand(const std::vector<std::string>& args) {
  CStartCommand command;
  command.options = CStartOptions::Defaults();

  CReadOptions read;
  g_autoptr(GOptionContext) context = NewOptionContext(&read);
  // The parser skips a program name first.
  g_auto(GStrv) argv = g_new0(char*, args.size() + 2);
  argv[0] = g_strdup("orvane");
  for (size_t i = 0; i < args.size(); ++i) argv[i + 1] = g_strdup(args[i].c_str());
  g_autoptr(GError) error = nullptr;
  const bool parsed = g_option_context_parse_strv(context, &argv, &error);
  // --help and --version are answered whatever else is written, unless the
  // parser stopped at a mistake before it came to them.
  if (read.action != Action::Run) {
    command.action = read.action;
    return command;
  }
  if (!parsed) return Failed(std::move(command), error->message);
  for (char** rest = argv + 1; *rest; ++rest) {
    if (!g_str_equal(*rest, "--")) return Failed(std::move(command), std::string("unexpected argument ") + *rest);
  }

  std::vector<const CValueOption*> listsGiven;
  for (const auto& [name, value] : read.values) {
    if (value.empty()) return Failed(std::move(command), "option " + name + " needs a value");
    const CValueOption& option = FindValueOption(name);
    if (auto problem = ValueProblem(option.kind, value)) {
      return Failed(std::move(command), "option " + name + ": '" + value + "' " + *problem);
    }
    if (option.field) {
      command.options.*option.field = value;
      continue;
    }
    if (std::find(listsGiven.begin(), listsGiven.end(), &option) == listsGiven.end()) {
      (command.options.*option.list).clear();
      listsGiven.push_back(&option);
    }
    (command.options.*option.list).push_back(value);
  }
  if (auto problem = InsecureOriginProblem(command.options)) return Failed(std::move(command), *problem);
  return command;
}

std::string StartOptionsHelp() {
  CReadOptions unused;
  g_autoptr(GOptionContext) context = NewOptionContext(&unused);
  g_autofree char* help = g_option_context_get_help(context, TRUE, nullptr);
  return help;
}

std::vector<std::string> DifferingStartOptions(const CStartOptions& running, const CStartOptions& asked) {
  std::vector<std::string> differing;
  for (const CValueOption& option : kValueOptions) {
    const bool same = option.field ? Address::WithDefaultScheme(running.*option.field) ==
                                         Address::WithDefaultScheme(asked.*option.field)
                                   : OriginSet(running.*option.list) == OriginSet(asked.*option.list);
    if (!same) differing.emplace_back(option.name);
  }
  return differing;
}
