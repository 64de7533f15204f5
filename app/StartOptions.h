#pragma once

#include <string>
#include <vector>

#include "TrustedOrigins.h"

// What the program is told when it starts: the addresses it loads and opens
// and the origins it trusts. Each defaults to its build setting.
struct CStartOptions {
  std::string homeUrl;
  std::string officialSite;
  std::string topUpUrl;
  std::string serviceUrl;
  // Replaces the built-in list when given on the command line.
  std::vector<std::string> trustedOrigins;

  static CStartOptions Defaults();

  // The trusted origins in force: the list, plus the home address's own
  // origin, which is always trusted.
  CTrustedOrigins EffectiveTrustedOrigins() const;
};

struct CStartCommand {
  enum class Action { Run, ShowHelp, ShowVersion, Fail };
  Action action = Action::Run;
  CStartOptions options;
  std::string error;  // For Fail: what was wrong, in one line.
};

// Reads the command line (without the program name). Options take their
// value as the next argument or after '='.
CStartCommand ParseStartCommand(const std::vector<std::string>& args);

std::string StartOptionsHelp(const std::string& programName);
