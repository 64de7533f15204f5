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
  // Plain-http origins that may be trusted all the same (the home page's or
  // one of the list): the person starting the program accepts that anyone
  // on the network path could pose as them.
  std::vector<std::string> insecureOriginsAllowed;

  static CStartOptions Defaults();

  // The trusted origins in force: the list, plus the home address's own
  // origin, which is always trusted. The built-in portal is trusted only
  // when it is the home page.
  CTrustedOrigins EffectiveTrustedOrigins() const;
};

struct CStartCommand {
  enum class Action { Run, ShowHelp, ShowVersion, Fail };
  Action action = Action::Run;
  CStartOptions options;
  std::string error;  // For Fail: what was wrong, in one line.
};

// Reads the command line (without the program name). Options take their
// value as the next argument or after '='. --help and --version are
// answered whatever else is written, unless an unknown option or a missing
// value comes before them. A value that
// cannot be used is refused: the home page must be an http, https or
// built-in portal address, the other addresses (opened in the default
// browser) http or https, each with a host; an origin is written
// scheme://host[:port]. An address written without a scheme counts as
// http://. A trusted origin in force (the home page's included) that is
// plain http on a host other than this machine's loopback is refused
// unless --allow-insecure-origin names it.
CStartCommand ParseStartCommand(const std::vector<std::string>& args);

// The options' help, as --help prints it, under the program's name as GLib
// knows it (g_get_prgname).
std::string StartOptionsHelp();

// The options ("--home", "--trusted-origin", ...) whose values in force
// differ between the two, in the help's order. Addresses compare as they
// are loaded (with their scheme added), lists of origins as sets.
std::vector<std::string> DifferingStartOptions(const CStartOptions& running, const CStartOptions& asked);
