#pragma once

#include <optional>
#include <string>
#include <vector>

// The origins (scheme, host and port) whose documents may use the program's
// script interface. Entries are written "scheme://host" or
// "scheme://host:port"; a default port may be left out.
//
// Documents without an origin of their own (about:blank, about:srcdoc,
// data:, blob:) are trusted only when an entry names their address exactly.
class CTrustedOrigins {
 public:
  CTrustedOrigins() = default;
  explicit CTrustedOrigins(const std::vector<std::string>& entries);

  // Entries separated by ';', as the build setting gives them.
  static CTrustedOrigins FromList(const std::string& list);

  // The origin of uri, serialised "scheme://host[:port]" with the default
  // port left out, or nothing for an address without a host.
  static std::optional<std::string> OriginOf(const std::string& uri);

  bool Contains(const std::string& uri) const;

  // Whether a document whose security origin serialises as origin (as the
  // document's own origin property gives it) is trusted. An opaque origin
  // ("null": sandboxed frames, data: documents) never is.
  bool ContainsOrigin(const std::string& origin) const;

  // The entries, normalised, in the order given.
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  std::vector<std::string> m_entries;
};
