#pragma once

#include <string>

// Which addresses a page may open as games: web addresses (http and https,
// in any letter case), the built-in portal's own scheme, and addresses
// written without a scheme, which load as http. Anything else (file:,
// javascript:, view-source:, data:, about:, a scheme of some other program)
// is refused.
namespace GameAddress {

// The scheme of the built-in demo portal.
inline constexpr const char* kPortalScheme = "orvane";

// The scheme of address in lower case, read as a web engine reads it (blanks
// around the address and tabs and line breaks inside it do not count); ""
// for an address without one. A host name with a dot, or localhost,
// followed by a port ("localhost:8080/game", "games.example:81") has no
// scheme.
std::string SchemeOf(const std::string& address);

bool MayOpen(const std::string& address);

}  // namespace GameAddress
