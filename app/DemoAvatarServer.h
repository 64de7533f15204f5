#pragma once

#include <libsoup/soup.h>

#include <string>

// Serves the demo user's picture to the built-in demo portal over http on
// the loopback interface (avatars are downloaded over http or https only).
// It answers one address, and only on 127.0.0.1.
class CDemoAvatarServer {
 public:
  CDemoAvatarServer();
  ~CDemoAvatarServer();
  CDemoAvatarServer(const CDemoAvatarServer&) = delete;
  CDemoAvatarServer& operator=(const CDemoAvatarServer&) = delete;

  // The picture's address; empty when the server could not start.
  const std::string& Url() const { return m_url; }

 private:
  static void OnRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer);

  SoupServer* m_server = nullptr;
  std::string m_url;
};
