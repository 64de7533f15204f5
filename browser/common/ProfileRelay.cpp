/*
 * Holds both ends of the exchange by which one process has another carry out a store call. Ask()
 * connects, sends a framed request and reads one answer; the other end calls ReadRequest(),
 * Carry() and WriteAnswer() in that order on the accepted socket. The layout is fixed only by the
 * order of the calls on CWriter and CReader, so Exchange() has to change together with
 * ReadRequest() and WriteAnswer(). Numbers travel in the machine's own byte order, which a local
 * socket allows.
 */
#include "ProfileRelay.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ProfileRelay {

namespace {

// Strings of a message are at most a stored value and a name long, a few
// bytes per character; anything longer is not a request of a page.
constexpr uint32_t kMaxMessage = 16 * 1024 * 1024;
// A write may wait up to 10 s for another process that holds the store.
constexpr int kAnswerWithinSeconds = 15;

// Appends fields without tags, so they must be read back in the order they were written. A text is
// a 4-byte size and its bytes: "ab" takes 6 bytes.
class CWriter {
 public:
  void Byte(uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
  void Number(uint32_t value) { m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
  void Text(const std::string& text) {
    Number(static_cast<uint32_t>(text.size()));
    m_bytes += text;
  }
  // The message with its length before it.
  std::string Framed() const {
    // A text field is already a length and its bytes, which is all a frame is: a 10-byte message
    // becomes 14 bytes.
    CWriter frame;
    frame.Text(m_bytes);
    return frame.m_bytes;
  }

 private:
  std::string m_bytes;
};

// Reads fields off a message; once one is missing, every later read fails.
class CReader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit CReader(const std::string& bytes) : m_bytes(bytes) {}
  bool Byte(uint8_t* value) { return Take(value, sizeof *value); }
  bool Number(uint32_t* value) { return Take(value, sizeof *value); }
  bool Text(std::string* text) {
    uint32_t size = 0;
    // Compares with the bytes left instead of adding size to m_at, so a huge size cannot overflow.
    // m_at never passes the end, so the subtraction cannot wrap either.
    if (!Number(&size) || size > m_bytes.size() - m_at) return m_ok = false;
    *text = m_bytes.substr(m_at, size);
    m_at += size;
    return true;
  }
  // Whether the whole message was read, no more and no less.
  bool Done() const { return m_ok && m_at == m_bytes.size(); }

 private:
  bool Take(void* out, size_t size) {
    if (!m_ok || size > m_bytes.size() - m_at) return m_ok = false;
    memcpy(out, m_bytes.data() + m_at, size);
    m_at += size;
    return true;
  }

  const std::string& m_bytes;
  size_t m_at = 0;
  bool m_ok = true;
};

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // With MSG_NOSIGNAL a peer that has hung up gives an error here; without it, SIGPIPE would by
    // default end the process.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int fd, char* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = recv(fd, data + got, size - got, 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means the peer closed before the message was complete. A timeout from SetTimeouts()
    // arrives as an error and ends the read too.
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> ReceiveMessage(int fd) {
  uint32_t size = 0;
  // The size is checked before the buffer is made, so a senseless length allocates nothing.
  if (!ReceiveAll(fd, reinterpret_cast<char*>(&size), sizeof size) || size > kMaxMessage) return std::nullopt;
  std::string bytes(size, '\0');
  if (!ReceiveAll(fd, bytes.data(), size)) return std::nullopt;
  return bytes;
}

void SetTimeouts(int fd, int seconds) {
  const timeval limit{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

std::optional<Answer> Exchange(int fd, const Request& request) {
  CWriter message;
  message.Byte(static_cast<uint8_t>(request.op));
  message.Text(request.section);
  message.Text(request.name);
  message.Number(static_cast<uint32_t>(request.number));
  message.Text(request.text);
  if (!SendAll(fd, message.Framed())) return std::nullopt;
  const std::optional<std::string> bytes = ReceiveMessage(fd);
  if (!bytes) return std::nullopt;
  CReader reader(*bytes);
  Answer answer;
  uint8_t stored = 0;
  uint32_t number = 0;
  reader.Byte(&stored);
  reader.Text(&answer.reason);
  reader.Number(&number);
  reader.Text(&answer.text);
  // The reads above go unchecked because a failed one makes Done() false. Bytes left over also
  // reject the answer.
  if (!reader.Done()) return std::nullopt;
  answer.stored = stored != 0;
  answer.number = static_cast<int32_t>(number);
  return answer;
}

}  // namespace

std::optional<Answer> Ask(const std::string& socketPath, const Request& request) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating NUL, which the zeroed address supplies.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return std::nullopt;
  memcpy(address.sun_path, socketPath.data(), socketPath.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  SetTimeouts(fd, kAnswerWithinSeconds);
  std::optional<Answer> answer;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) answer = Exchange(fd, request);
  close(fd);
  return answer;
}

std::optional<Request> ReadRequest(int fd) {
  const std::optional<std::string> bytes = ReceiveMessage(fd);
  if (!bytes) return std::nullopt;
  CReader reader(*bytes);
  Request request;
  uint8_t op = 0;
  uint32_t number = 0;
  reader.Byte(&op);
  reader.Text(&request.section);
  reader.Text(&request.name);
  reader.Number(&number);
  reader.Text(&request.text);
  // The raw number is checked before the cast, so Carry() meets only the four operations: 0 and 5
  // are both refused.
  if (!reader.Done() || op < static_cast<uint8_t>(Op::WriteInt) || op > static_cast<uint8_t>(Op::GetString)) {
    return std::nullopt;
  }
  request.op = static_cast<Op>(op);
  request.number = static_cast<int32_t>(number);
  return request;
}

bool WriteAnswer(int fd, const Answer& answer) {
  CWriter message;
  message.Byte(answer.stored ? 1 : 0);
  message.Text(answer.reason);
  message.Number(static_cast<uint32_t>(answer.number));
  message.Text(answer.text);
  return SendAll(fd, message.Framed());
}

// Fields the operation does not use keep their defaults. A read leaves stored false, so that field
// says nothing about whether a value was found.
Answer Carry(IProfileValues& store, const Request& request) {
  Answer answer;
  switch (request.op) {
    case Op::WriteInt:
      answer.stored = store.WriteInt(request.section, request.name, request.number, &answer.reason);
      break;
    case Op::WriteString:
      answer.stored = store.WriteString(request.section, request.name, request.text, &answer.reason);
      break;
    case Op::GetInt: answer.number = store.GetInt(request.section, request.name, request.number); break;
    case Op::GetString: answer.text = store.GetString(request.section, request.name, request.text); break;
  }
  return answer;
}

}  // namespace ProfileRelay
