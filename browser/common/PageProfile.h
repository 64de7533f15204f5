#pragma once

#include <string>

#include "ProfileStore.h"
#include "ProfileValues.h"

// The profile as a page's process reaches it: through its own connection to
// the store's file, and through the program (CProfileRelayServer) for what
// its sandbox keeps it from: a write its view of the folder refuses (bound
// read-only, or missing, since the process started), and a read where it
// cannot see the file at all. The program answers from the folder as it is
// now, so such a page writes as soon as the folder is writable, and reads
// what every other page wrote.
class CPageProfile : public IProfileValues {
 public:
  // path: the store's file; relaySocket: where the program takes calls,
  // empty where it takes none.
  CPageProfile(std::string path, std::string relaySocket);

  // Errors as the store gives them: the program's where it was asked, this
  // process's own where the program cannot be reached.
  bool WriteInt(const std::string& section, const std::string& name, int32_t value,
                std::string* reason = nullptr) override;
  bool WriteString(const std::string& section, const std::string& name, const std::string& value,
                   std::string* reason = nullptr) override;
  int32_t GetInt(const std::string& section, const std::string& name, int32_t def) override;
  std::string GetString(const std::string& section, const std::string& name, const std::string& def) override;

 private:
  // Whether reads go to the program: only when this process cannot read
  // the file itself.
  bool ReadsThroughProgram();

  CProfileStore m_local;
  const std::string m_relaySocket;
};
