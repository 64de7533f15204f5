#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ProfileValues.h"

// How a page's process has the program carry out a store call for it: one
// request and one answer over a local stream socket, each a length and the
// fields, strings as their bytes (a value may hold NUL characters).
namespace ProfileRelay {

enum class Op : uint8_t { WriteInt = 1, WriteString = 2, GetInt = 3, GetString = 4 };

struct Request {
  Op op = Op::GetInt;
  std::string section;
  std::string name;
  int32_t number = 0;  // The value of WriteInt, the default of GetInt.
  std::string text;    // The value of WriteString, the default of GetString.
};

struct Answer {
  bool stored = false;  // Whether a write was stored.
  std::string reason;   // Why a write was not.
  int32_t number = 0;   // What GetInt read.
  std::string text;     // What GetString read.
};

// Asks the program listening on socketPath, waiting at most as long as a
// write waits for another process; nothing when it cannot be reached or
// gives no answer.
std::optional<Answer> Ask(const std::string& socketPath, const Request& request);

// The program's side, on a connected socket: the next request (nothing when
// the peer sent none that makes sense), and its answer.
std::optional<Request> ReadRequest(int fd);
bool WriteAnswer(int fd, const Answer& answer);

// Carries request out on store.
Answer Carry(IProfileValues& store, const Request& request);

}  // namespace ProfileRelay
