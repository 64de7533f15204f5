/*
 * Decides whether an address or origin is on the trusted list by turning both sides into one
 * canonical string and comparing for equality. The constructor and Contains share the same two
 * steps: OriginOf where the address has a host, NormaliseOpaque otherwise. An entry and a queried
 * address therefore match only while both sides keep using identical normalisation.
 */
#include "TrustedOrigins.h"

#include <glib.h>

#include <algorithm>

namespace {

std::string Lower(const char* s) {
  g_autofree char* lower = g_ascii_strdown(s, -1);
  return lower;
}

int DefaultPort(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  // No port equals -1 once OriginOf has ruled that value out, so a port on another scheme is
  // always written out.
  return -1;
}

// Opaque addresses compare whole, with the scheme in lower case and without
// a fragment.
std::string NormaliseOpaque(const std::string& uri) {
  // With no '#', find gives npos and substr keeps everything. "ABOUT:blank#top" becomes
  // "about:blank"; what follows the colon keeps its case.
  std::string result = uri.substr(0, uri.find('#'));
  const auto colon = result.find(':');
  if (colon != std::string::npos) result = Lower(result.substr(0, colon).c_str()) + result.substr(colon);
  return result;
}

}  // namespace

CTrustedOrigins::CTrustedOrigins(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    // FromList passes on empty pieces, as from "a;;b" or a trailing ';', and they are dropped
    // here.
    if (entry.empty()) continue;
    std::optional<std::string> origin = OriginOf(entry);
    m_entries.push_back(origin ? *origin : NormaliseOpaque(entry));
  }
}

CTrustedOrigins CTrustedOrigins::FromList(const std::string& list) {
  std::vector<std::string> entries;
  g_auto(GStrv) parts = g_strsplit(list.c_str(), ";", -1);
  for (gchar** p = parts; *p; ++p) {
    g_strstrip(*p);
    entries.emplace_back(*p);
  }
  return CTrustedOrigins(entries);
}

std::optional<std::string> CTrustedOrigins::OriginOf(const std::string& uri) {
  // Relaxed, as browsers are: a stray '%' in a path or query does not make
  // the whole address unreadable.
  g_autoptr(GUri) parsed =
      g_uri_parse(uri.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr);
  if (!parsed) return std::nullopt;
  const char* host = g_uri_get_host(parsed);
  if (!host || !*host) return std::nullopt;
  const std::string scheme = Lower(g_uri_get_scheme(parsed));
  std::string serialised = scheme + "://" + Lower(host);
  const int port = g_uri_get_port(parsed);
  if (port != -1 && port != DefaultPort(scheme)) serialised += ":" + std::to_string(port);
  return serialised;
}

bool CTrustedOrigins::Contains(const std::string& uri) const {
  std::optional<std::string> origin = OriginOf(uri);
  const std::string key = origin ? *origin : NormaliseOpaque(uri);
  return std::find(m_entries.begin(), m_entries.end(), key) != m_entries.end();
}

bool CTrustedOrigins::ContainsOrigin(const std::string& origin) const {
  // Without a host there is no fallback to the opaque form, so "null" gives no key and matches
  // nothing, even if an entry spells it.
  const std::optional<std::string> key = OriginOf(origin);
  return key && std::find(m_entries.begin(), m_entries.end(), *key) != m_entries.end();
}
