#pragma once

#include <jsc/jsc.h>

#include <memory>
#include <optional>
#include <string>

class CProfileStore;

// Where the three forwarding methods of window.external go: the program's
// main window, in the order the scripts call them.
class IBridgeForwarder {
 public:
  virtual ~IBridgeForwarder() = default;
  virtual void OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                       const std::optional<std::string>& avatarUrl) = 0;
  virtual void OnLogout() = 0;
  virtual void OnOpenNewGame(const std::optional<std::string>& address) = 0;
};

// The stores that the value methods read and write, shared by every frame
// of a web process.
struct CBridgeStores {
  CProfileStore* profile = nullptr;  // Not owned.
  std::string privateIniPath;
};

// Builds the object that a trusted frame sees as window.external: the ten
// methods, each checking its argument count and converting its arguments
// (a wrong count or a value that cannot be converted throws, and the method
// does not run). Methods without a result return null.
JSCValue* CreateExternalObject(JSCContext* context, std::shared_ptr<IBridgeForwarder> forwarder,
                               const CBridgeStores& stores);
