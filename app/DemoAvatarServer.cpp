/*
 * Runs a libsoup server on a loopback port and answers GET requests for one path with a PNG from
 * the program's resources. The constructor registers the handler, starts listening and builds the
 * URL from the port it got; the destructor disconnects the server before releasing it.
 */
#include "DemoAvatarServer.h"

#include "Resources.h"

namespace {
constexpr const char* kPath = "/avatar.png";
}

CDemoAvatarServer::CDemoAvatarServer() : m_server(soup_server_new(nullptr, nullptr)) {
  soup_server_add_handler(m_server, kPath, OnRequest, nullptr, nullptr);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system choose a free port, so the real one is read back from the server's own
  // URIs below.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  GError* error = nullptr;
  if (soup_server_listen(m_server, address, SoupServerListenOptions(0), &error)) {
    GSList* uris = soup_server_get_uris(m_server);
    m_url = "http://127.0.0.1:" + std::to_string(g_uri_get_port(static_cast<GUri*>(uris->data))) + kPath;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  } else {
    g_warning("The demo user's picture cannot be served: %s", error->message);
    g_error_free(error);
  }
  g_object_unref(address);
  g_object_unref(loopback);
}

CDemoAvatarServer::~CDemoAvatarServer() {
  soup_server_disconnect(m_server);
  g_object_unref(m_server);
}

void CDemoAvatarServer::OnRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer) {
  // libsoup also calls the handler for paths below its own, such as /avatar.png/x, hence the exact
  // comparison.
  GBytes* picture = g_strcmp0(path, kPath) == 0 ? Resources::Lookup(Resources::kDemoAvatar) : nullptr;
  if (!picture || g_strcmp0(soup_server_message_get_method(message), SOUP_METHOD_GET) != 0) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    if (picture) g_bytes_unref(picture);
    return;
  }
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
  // The response takes its own copy, so the bytes can be released right after.
  soup_server_message_set_response(message, "image/png", SOUP_MEMORY_COPY,
                                   static_cast<const char*>(g_bytes_get_data(picture, nullptr)),
                                   g_bytes_get_size(picture));
  g_bytes_unref(picture);
}
