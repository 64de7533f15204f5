/*
 * Listens on the loopback address and answers each request from a map of pages, keyed by path. One
 * handler takes every request, records it, and then picks the manner of answering from the page's
 * settings: at once, after a delay, headers only, or half a body. Messages answered by half are
 * kept in m_stalled with a reference each, until CutStalled or the destructor releases them.
 */
#include "TestServer.h"

#include <stdexcept>

CTestServer::CTestServer(int port) {
  m_server = soup_server_new(nullptr, nullptr);
  soup_server_add_handler(m_server, nullptr, OnRequest, this, nullptr);
  GError* error = nullptr;
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
  const gboolean ok = soup_server_listen(m_server, address, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  g_object_unref(loopback);
  if (!ok) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("cannot start the test server: " + message);
  }
  // The port is read back from the server, because with port 0 the system chooses it during
  // listening.
  GSList* uris = soup_server_get_uris(m_server);
  m_port = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

CTestServer::~CTestServer() {
  for (SoupServerMessage* message : m_stalled) g_object_unref(message);
  soup_server_disconnect(m_server);
  g_object_unref(m_server);
}

void CTestServer::AddPage(const std::string& path, const std::string& body, const std::string& contentType,
                          const std::map<std::string, std::string>& headers) {
  // Looking the path up creates a default entry if there is none, so settings made earlier
  // survive: SetDelay("/a", 50) followed by AddPage("/a", ...) keeps the 50. The new Page is
  // complete before it overwrites the entry that before refers to.
  const Page& before = m_pages[path];
  m_pages[path] = Page{body, contentType, headers, before.delayMs, before.status, before.headersOnly, before.stalled};
}

std::string CTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int CTestServer::RequestCount(const std::string& path) const {
  int count = 0;
  for (const Request& r : m_requests) count += r.path == path;
  return count;
}

void CTestServer::OnRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                            gpointer data) {
  auto* self = static_cast<CTestServer*>(data);
  SoupMessageHeaders* requestHeaders = soup_server_message_get_request_headers(message);
  const char* cookie = soup_message_headers_get_one(requestHeaders, "Cookie");
  Request request{path, cookie ? cookie : "", {}};
  soup_message_headers_foreach(
      requestHeaders,
      [](const char* name, const char* value, gpointer out) {
        // Header names are case-insensitive in HTTP, so one spelling is stored. If a header is
        // repeated, the last value stays in the map.
        char* lower = g_ascii_strdown(name, -1);
        (*static_cast<std::map<std::string, std::string>*>(out))[lower] = value;
        g_free(lower);
      },
      &request.headers);
  // Recorded before the page is looked up, so requests that end in 404 are counted too.
  self->m_requests.push_back(std::move(request));

  auto it = self->m_pages.find(path);
  if (it == self->m_pages.end()) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  const Page& page = it->second;
  SoupMessageHeaders* responseHeaders = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : page.headers) soup_message_headers_append(responseHeaders, name.c_str(), value.c_str());
  soup_server_message_set_status(message, page.status, nullptr);
  // Checked first, so it wins over headersOnly when both are set. Neither of these two answers is
  // delayed by delayMs.
  if (page.stalled) {
    soup_message_headers_set_content_type(responseHeaders, page.contentType.c_str(), nullptr);
    // A body of 10 bytes is announced as 20, so the client keeps waiting for the other 10.
    soup_message_headers_set_content_length(responseHeaders, static_cast<goffset>(2 * page.body.size()));
    soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, page.body.data(),
                             page.body.size());
    self->m_stalled.push_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
    return;
  }
  if (page.headersOnly) {
    // Sent in chunks, none of which ever comes.
    soup_message_headers_set_content_type(responseHeaders, page.contentType.c_str(), nullptr);
    soup_message_headers_set_encoding(responseHeaders, SOUP_ENCODING_CHUNKED);
    return;
  }
  soup_server_message_set_response(message, page.contentType.c_str(), SOUP_MEMORY_COPY, page.body.data(),
                                   page.body.size());
  if (page.delayMs > 0) {
    soup_server_message_pause(message);
    // The timer holds this reference, so the message still exists when the callback resumes it,
    // and the callback then gives it back.
    g_object_ref(message);
    g_timeout_add(static_cast<guint>(page.delayMs), [](gpointer held) {
      soup_server_message_unpause(static_cast<SoupServerMessage*>(held));
      g_object_unref(held);
      return G_SOURCE_REMOVE;
    }, message);
  }
}

void CTestServer::CutStalled() {
  for (SoupServerMessage* message : m_stalled) {
    GIOStream* connection = soup_server_message_steal_connection(message);
    g_io_stream_close(connection, nullptr, nullptr);
    g_object_unref(connection);
    g_object_unref(message);
  }
  // The references were released in the loop, so the list must be emptied or the destructor would
  // release them again.
  m_stalled.clear();
}
