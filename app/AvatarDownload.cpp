#include "AvatarDownload.h"

#include <gio/gio.h>
#include <gio/gunixoutputstream.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include <cstring>
#include <memory>

#include "Address.h"
#include "GLibPtr.h"
#include "GObjectRef.h"

namespace {

constexpr gsize kChunk = 64 * 1024;
constexpr guint kTimeoutSeconds = 60;

}  // namespace

// The transfer's steps run as callbacks of the main loop: send, then read
// and write chunk by chunk, then close. Each step either schedules the
// next or ends the transfer, which then deletes itself; a transfer whose
// download is gone is cancelled and ends at its next step.
struct CAvatarDownload::CTransfer {
  CAvatarDownload* owner;  // Null once the download is gone.
  Done done;
  CGObjectRef<GCancellable> cancel = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  CGObjectRef<SoupSession> session;
  CGObjectRef<SoupMessage> message;
  CGObjectRef<GInputStream> body;
  CGObjectRef<GOutputStream> file;
  std::string folder;
  std::string path;
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> chunk{nullptr, g_bytes_unref};
  gsize total = 0;

  // Ends the transfer with result (nothing: failed), removing the
  // temporary file of a failure.
  void Finish(std::optional<std::string> result) {
    if (!result && !path.empty()) g_remove(path.c_str());
    if (owner) {
      owner->m_transfer = nullptr;
      Done report = std::move(done);
      delete this;
      report(std::move(result));
      return;
    }
    delete this;
  }

  // Logs and ends a step's failure.
  void Fail(GError* error, const char* what) {
    if (error) {
      g_debug("Avatar download: %s: %s", what, error->message);
      g_error_free(error);
    } else {
      g_debug("Avatar download: %s", what);
    }
    Finish(std::nullopt);
  }

  void ReadNext() {
    g_input_stream_read_bytes_async(body.get(), kChunk, G_PRIORITY_DEFAULT, cancel.get(), OnRead, this);
  }

  static void OnSent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<CTransfer*>(data);
    GError* error = nullptr;
    self->body = CGObjectRef<GInputStream>::Adopt(soup_session_send_finish(SOUP_SESSION(source), result, &error));
    if (!self->body) return self->Fail(error, "no answer");
    const guint status = soup_message_get_status(self->message.get());
    if (status < 200 || status > 299) return self->Fail(nullptr, "the server answered outside 200-299");
    const goffset announced = soup_message_headers_get_content_length(
        soup_message_get_response_headers(self->message.get()));
    if (announced > static_cast<goffset>(kLargest)) return self->Fail(nullptr, "the body is larger than any avatar");
    self->path = TakeGString(g_build_filename(self->folder.c_str(), "head.ic.XXXXXX", nullptr));
    const int fd = g_mkstemp(self->path.data());
    if (fd < 0) {
      self->path.clear();
      return self->Fail(nullptr, "no temporary file");
    }
    self->file = CGObjectRef<GOutputStream>::Adopt(g_unix_output_stream_new(fd, TRUE));
    self->ReadNext();
  }

  static void OnRead(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<CTransfer*>(data);
    GError* error = nullptr;
    self->chunk.reset(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error));
    if (!self->chunk) return self->Fail(error, "reading");
    gsize size = 0;
    const void* bytes = g_bytes_get_data(self->chunk.get(), &size);
    if (size == 0) {
      g_output_stream_close_async(self->file.get(), G_PRIORITY_DEFAULT, self->cancel.get(), OnClosed, self);
      return;
    }
    self->total += size;
    if (self->total > kLargest) return self->Fail(nullptr, "the body is larger than any avatar");
    // The chunk is written whole, at its true length, before the next is
    // read.
    g_output_stream_write_all_async(self->file.get(), bytes, size, G_PRIORITY_DEFAULT, self->cancel.get(), OnWritten,
                                    self);
  }

  static void OnWritten(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<CTransfer*>(data);
    GError* error = nullptr;
    if (!g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error)) {
      return self->Fail(error, "writing");
    }
    self->ReadNext();
  }

  static void OnClosed(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<CTransfer*>(data);
    GError* error = nullptr;
    if (!g_output_stream_close_finish(G_OUTPUT_STREAM(source), result, &error)) return self->Fail(error, "closing");
    self->Finish(self->path);
  }
};

CAvatarDownload::CAvatarDownload(const std::string& url, const std::string& folder, Done done)
    : m_transfer(new CTransfer{this, std::move(done)}) {
  CTransfer* transfer = m_transfer;
  transfer->folder = folder;
  if (!Address::IsWebAddress(url)) {
    g_debug("Avatar download: only http and https addresses are fetched");
    // Reported from the main loop, as every other end.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          static_cast<CTransfer*>(data)->Finish(std::nullopt);
          return G_SOURCE_REMOVE;
        },
        transfer, nullptr);
    return;
  }
  // The session resolves proxies as the system is set up.
  transfer->session = CGObjectRef<SoupSession>::Adopt(
      soup_session_new_with_options("user-agent", "Orvane", "timeout", kTimeoutSeconds, nullptr));
  transfer->message = CGObjectRef<SoupMessage>::Adopt(soup_message_new(SOUP_METHOD_GET, url.c_str()));
  if (!transfer->message) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
          static_cast<CTransfer*>(data)->Fail(nullptr, "not an address");
          return G_SOURCE_REMOVE;
        },
        transfer, nullptr);
    return;
  }
  SoupMessageHeaders* headers = soup_message_get_request_headers(transfer->message.get());
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  soup_message_headers_replace(headers, "Pragma", "no-cache");
  soup_session_send_async(transfer->session.get(), transfer->message.get(), G_PRIORITY_DEFAULT,
                          transfer->cancel.get(), CTransfer::OnSent, transfer);
}

CAvatarDownload::~CAvatarDownload() {
  if (!m_transfer) return;
  // The transfer's next step sees the cancellation, removes its file and
  // ends; nobody is told.
  m_transfer->owner = nullptr;
  g_cancellable_cancel(m_transfer->cancel.get());
}

void CAvatarDownload::RemoveLeftovers(const std::string& folder) {
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_prefix(name, "head.ic.") && strlen(name) == strlen("head.ic.XXXXXX")) {
      g_remove(TakeGString(g_build_filename(folder.c_str(), name, nullptr)).c_str());
    }
  }
  g_dir_close(dir);
}
