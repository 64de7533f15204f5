#include "StartOptions.h"

#include "Address.h"
#include "BuildConfig.h"

namespace {

struct OptionSpec {
  const char* name;
  std::string CStartOptions::*field;
};

constexpr OptionSpec kAddressOptions[] = {
    {"--home", &CStartOptions::homeUrl},
    {"--official-site", &CStartOptions::officialSite},
    {"--topup", &CStartOptions::topUpUrl},
    {"--service", &CStartOptions::serviceUrl},
};
constexpr const char* kTrustedOrigin = "--trusted-origin";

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
  std::vector<std::string> entries = trustedOrigins;
  if (auto home = CTrustedOrigins::OriginOf(Address::WithDefaultScheme(homeUrl))) entries.push_back(*home);
  return CTrustedOrigins(entries);
}

CStartCommand ParseStartCommand(const std::vector<std::string>& args) {
  CStartCommand command;
  command.options = CStartOptions::Defaults();
  bool originsGiven = false;
  auto fail = [&command](std::string error) {
    command.action = CStartCommand::Action::Fail;
    command.error = std::move(error);
    return command;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      command.action = CStartCommand::Action::ShowHelp;
      return command;
    }
    if (arg == "--version") {
      command.action = CStartCommand::Action::ShowVersion;
      return command;
    }
    const std::string name = arg.substr(0, arg.find('='));
    std::string CStartOptions::*field = nullptr;
    for (const OptionSpec& spec : kAddressOptions) {
      if (name == spec.name) field = spec.field;
    }
    if (!field && name != kTrustedOrigin) {
      return fail(arg.rfind("-", 0) == 0 ? "unknown option " + name : "unexpected argument " + arg);
    }
    std::string value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return fail("option " + name + " needs a value");
    }
    if (value.empty()) return fail("option " + name + " needs a value");

    if (field) {
      command.options.*field = value;
    } else {
      if (!originsGiven) command.options.trustedOrigins.clear();
      originsGiven = true;
      command.options.trustedOrigins.push_back(value);
    }
  }
  return command;
}

std::string StartOptionsHelp(const std::string& programName) {
  return "Usage: " + programName +
         " [OPTION...]\n"
         "Play browser games in their own window.\n\n"
         "  --home URL             portal page shown on the home tab\n"
         "  --official-site URL    official website\n"
         "  --topup URL            top-up page\n"
         "  --service URL          customer-service page\n"
         "  --trusted-origin ORIGIN\n"
         "                         an origin (scheme://host[:port]) whose pages may use\n"
         "                         the program's script interface; repeat for more;\n"
         "                         replaces the built-in list\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n\n"
         "An address without a scheme is loaded as http://.\n";
}
