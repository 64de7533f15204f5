/*
 * Serves profile calls from this process's own connection where it can, and from the program where
 * it cannot. A write is tried here first and relayed after a failure; a read picks its side
 * beforehand, by whether the file can be opened here. When the program gives no answer, a write
 * fails and a read returns the caller's default.
 */
#include "PageProfile.h"

#include "ProfileRelay.h"

namespace {

using ProfileRelay::Op;

// The program's answer to a write, or this process's own failure where the
// program gives none.
bool Relayed(const std::string& socket, ProfileRelay::Request request, const std::string& localReason,
             std::string* reason) {
  const std::optional<ProfileRelay::Answer> answer = ProfileRelay::Ask(socket, request);
  // With no answer, as with an empty socket path, the reason left is the one the local attempt
  // gave.
  if (reason) *reason = answer ? answer->reason : localReason;
  return answer && answer->stored;
}

}  // namespace

CPageProfile::CPageProfile(std::string path, std::string relaySocket)
    : m_local(std::move(path), CProfileStore::Folder::AsFound), m_relaySocket(std::move(relaySocket)) {}

bool CPageProfile::WriteInt(const std::string& section, const std::string& name, int32_t value,
                            std::string* reason) {
  std::string localReason;
  if (m_local.WriteInt(section, name, value, &localReason)) return true;
  return Relayed(m_relaySocket, {Op::WriteInt, section, name, value, {}}, localReason, reason);
}

bool CPageProfile::WriteString(const std::string& section, const std::string& name, const std::string& value,
                               std::string* reason) {
  std::string localReason;
  if (m_local.WriteString(section, name, value, &localReason)) return true;
  return Relayed(m_relaySocket, {Op::WriteString, section, name, 0, value}, localReason, reason);
}

// Asked anew on each read, since Readable() goes to the file that stands at the path now. The
// socket test comes first, so without a relay the store is not opened just to find out.
bool CPageProfile::ReadsThroughProgram() { return !m_relaySocket.empty() && !m_local.Readable(); }

int32_t CPageProfile::GetInt(const std::string& section, const std::string& name, int32_t def) {
  if (!ReadsThroughProgram()) return m_local.GetInt(section, name, def);
  const std::optional<ProfileRelay::Answer> answer = ProfileRelay::Ask(m_relaySocket, {Op::GetInt, section, name, def, {}});
  return answer ? answer->number : def;
}

std::string CPageProfile::GetString(const std::string& section, const std::string& name, const std::string& def) {
  if (!ReadsThroughProgram()) return m_local.GetString(section, name, def);
  const std::optional<ProfileRelay::Answer> answer =
      ProfileRelay::Ask(m_relaySocket, {Op::GetString, section, name, 0, def});
  return answer ? answer->text : def;
}
