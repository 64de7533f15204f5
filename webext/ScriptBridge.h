#pragma once

#include <jsc/jsc.h>

#include <memory>
#include <optional>
#include <string>

#include "ProfileValues.h"

// Where the three forwarding methods of window.external go: the program's
// main window, in the order the scripts call them. Each returns false, and
// hands nothing on, when the program has not yet handled enough earlier
// calls of the same page: a page cannot call faster than the program acts.
class IBridgeForwarder {
 public:
  virtual ~IBridgeForwarder() = default;
  virtual bool OnLogin(const std::optional<std::string>& userId, const std::optional<std::string>& displayName,
                       const std::optional<std::string>& avatarUrl) = 0;
  virtual bool OnLogout() = 0;
  virtual bool OnOpenNewGame(const std::optional<std::string>& address) = 0;
};

// The stores that the value methods read and write, shared by every frame
// of a web process.
struct CBridgeStores {
  IProfileValues* profile = nullptr;  // Not owned.
  std::string privateIniPath;
};

// The longest strings the methods take, in characters as a script counts
// them (UTF-16 code units).
namespace BridgeLimits {
inline constexpr size_t kKey = 256;             // Names of stored values.
inline constexpr size_t kUserText = 1024;       // OnLogin's user id and display name.
inline constexpr size_t kAddress = 8192;        // Game and avatar addresses.
inline constexpr size_t kValue = 1024 * 1024;  // Stored strings.
}  // namespace BridgeLimits

// Builds the object that a trusted frame sees as window.external: the ten
// methods. Each checks its arguments before anything runs: a wrong count or
// a value that cannot be converted throws a TypeError, a string longer than
// its limit a RangeError, a game address of a scheme that is not opened as
// a game an Error. A forwarding call the program is not ready for, or a
// value the store did not keep, throws an Error naming the method and the
// reason. Methods without a result return null.
JSCValue* CreateExternalObject(JSCContext* context, std::shared_ptr<IBridgeForwarder> forwarder,
                               const CBridgeStores& stores);
