#pragma once

#include <string>

// Opens web addresses outside the program, in the user's default browser.
namespace DefaultBrowser {

// Hands an http or https address (a scheme is added where it has none) to
// the desktop's default handler. Anything else is refused and logged, so a
// page can never start an arbitrary program through a crafted address.
// Returns whether the address was handed on.
bool Open(const std::string& address);

}  // namespace DefaultBrowser
