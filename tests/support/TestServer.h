#pragma once

#include <libsoup/soup.h>

#include <map>
#include <string>
#include <vector>

// An HTTP server on 127.0.0.1 (a port of its own, or one the test chose)
// serving pages that a test defines, and remembering what was asked of it.
// It runs on the default main context, so tests serve while they wait.
class CTestServer {
 public:
  struct Request {
    std::string path;
    std::string cookie;  // The Cookie header, if any.
    std::map<std::string, std::string> headers;  // Every header, names in lower case.
  };

  // Listens on port, or on a free port of its own when port is 0.
  explicit CTestServer(int port = 0);
  ~CTestServer();
  CTestServer(const CTestServer&) = delete;
  CTestServer& operator=(const CTestServer&) = delete;

  // Serves body at path (with extra response headers, if any).
  void AddPage(const std::string& path, const std::string& body, const std::string& contentType = "text/html; charset=utf-8",
               const std::map<std::string, std::string>& headers = {});
  // Answers path with status and no body.
  void SetStatus(const std::string& path, unsigned status) { m_pages[path].status = status; }
  // Answers requests for path only after delayMs.
  void SetDelay(const std::string& path, int delayMs) { m_pages[path].delayMs = delayMs; }
  // Answers requests for path with the status and headers only: the body
  // never comes.
  void SetHeadersOnly(const std::string& path, bool headersOnly) { m_pages[path].headersOnly = headersOnly; }
  // Answers requests for path with the status, the headers and the body,
  // announced as half of the answer, whose other half never comes.
  void SetStalled(const std::string& path, bool stalled) { m_pages[path].stalled = stalled; }
  // Closes the connections of the stalled answers, as a server that goes
  // away does.
  void CutStalled();

  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;
  // Just the origin, "http://127.0.0.1:PORT".
  std::string Origin() const { return Url(""); }
  int Port() const { return m_port; }

  int RequestCount(const std::string& path) const;
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  struct Page {
    std::string body;
    std::string contentType;
    std::map<std::string, std::string> headers;
    int delayMs = 0;
    unsigned status = 200;
    bool headersOnly = false;
    bool stalled = false;
  };
  static void OnRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

  SoupServer* m_server = nullptr;
  int m_port = 0;
  std::map<std::string, Page> m_pages;
  std::vector<Request> m_requests;
  std::vector<SoupServerMessage*> m_stalled;  // Owned.
};
