/*
 * Turns a picture file into two pixbufs of the sizes it is drawn at. Decode reads the whole file,
 * lets its first bytes choose the format, checks that the format's end is there, compares the
 * header's size and loader, and only then gives the bytes to that one loader. A step that fails
 * ends the work with no result, so later steps can rely on what earlier ones settled.
 * DecodeInBackground runs the same path on a worker thread and carries the result back in a job
 * that its task owns.
 */
#include "AvatarPicture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "GLibPtr.h"

namespace AvatarPicture {

namespace {

// The size test comes first, so memcmp never reads past the end: "WEBP" at 8 needs at least 12
// bytes.
bool StartsWith(const uint8_t* bytes, size_t size, const char* magic, size_t length, size_t at = 0) {
  return size >= at + length && std::memcmp(bytes + at, magic, length) == 0;
}

// The name of the gdk-pixbuf loader that reads a format.
const char* LoaderName(Format format) {
  switch (format) {
    case Format::Png: return "png";
    case Format::Jpeg: return "jpeg";
    case Format::Gif: return "gif";
    case Format::Bmp: return "bmp";
    case Format::WebP: return "webp";
    case Format::Unknown: break;
  }
  // Decode takes null as its sign to refuse the file.
  return nullptr;
}

// A picture that fits side × side, its proportions kept.
CGObjectRef<GdkPixbuf> Fit(GdkPixbuf* picture, int side) {
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  const double scale = static_cast<double>(side) / std::max(width, height);
  // Adding 0.5 rounds to the nearest pixel: 200 × 100 at side 48 has scale 0.24 and gives 48 × 24.
  // The lower bound of 1 keeps a very thin picture from losing a side: 1000 × 1 would round to a
  // height of 0. A picture smaller than side is enlarged.
  const int w = std::max(1, static_cast<int>(width * scale + 0.5)), h = std::max(1, static_cast<int>(height * scale + 0.5));
  return CGObjectRef<GdkPixbuf>::Adopt(gdk_pixbuf_scale_simple(picture, w, h, GDK_INTERP_HYPER));
}

uint32_t LittleEndian32(const uint8_t* bytes) {
  // The top byte is widened before its shift, because a value from 0x80 up would reach the sign
  // bit of an int.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Whether bytes[from, size) holds needle.
bool Holds(const uint8_t* bytes, size_t size, size_t from, const char* needle, size_t length) {
  // When fewer than length bytes follow from, the loop does not run and the answer is false.
  for (size_t at = from; at + length <= size; ++at) {
    if (std::memcmp(bytes + at, needle, length) == 0) return true;
  }
  return false;
}

}  // namespace

bool IsWhole(Format format, const uint8_t* bytes, size_t size) {
  // Bytes some writers leave after a picture's end are allowed.
  constexpr size_t kSlack = 1024;
  // Where the last kSlack bytes begin: 3976 for a file of 5000 bytes. The comparison keeps the
  // unsigned subtraction from wrapping on a short file.
  const size_t tail = size > kSlack ? size - kSlack : 0;
  switch (format) {
    // The needle starts with zero bytes, so its length is given and not measured. It is sought
    // through the whole file, so what follows a PNG's end may be of any length.
    case Format::Png: return Holds(bytes, size, 8, "\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    // Only the tail counts here, since the same two bytes can end a thumbnail embedded near the
    // start.
    case Format::Jpeg: return Holds(bytes, size, std::max<size_t>(tail, 2), "\xFF\xD9", 2);
    case Format::Gif: return Holds(bytes, size, std::max<size_t>(tail, 6), "\x3B", 1);
    case Format::Bmp: return size >= 6 && LittleEndian32(bytes + 2) <= size;
    // The RIFF size leaves out the first 8 bytes. The sum is made in 64 bits, as 0xFFFFFFFF + 8
    // would wrap to 7 in 32 and pass.
    case Format::WebP: return size >= 8 && static_cast<uint64_t>(LittleEndian32(bytes + 4)) + 8 <= size;
    case Format::Unknown: break;
  }
  return false;
}

Format Sniff(const uint8_t* bytes, size_t size) {
  if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return Format::Png;
  if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3)) return Format::Jpeg;
  if (StartsWith(bytes, size, "GIF87a", 6) || StartsWith(bytes, size, "GIF89a", 6)) return Format::Gif;
  if (StartsWith(bytes, size, "BM", 2) && size >= 26) return Format::Bmp;
  // RIFF is a container that other formats such as WAV share, so the name at byte 8 has to match
  // too.
  if (StartsWith(bytes, size, "RIFF", 4) && StartsWith(bytes, size, "WEBP", 4, 8)) return Format::WebP;
  return Format::Unknown;
}

std::optional<CDecoded> Decode(const std::string& path) {
  gchar* contents = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &size, nullptr)) return std::nullopt;
  CGCharPtr owner(contents);
  const Format format = Sniff(reinterpret_cast<const uint8_t*>(contents), size);
  const char* loaderName = LoaderName(format);
  if (!loaderName) {
    g_debug("An avatar picture is of no raster format this program reads");
    return std::nullopt;
  }
  // The loaders make what they can of a picture cut short.
  if (!IsWhole(format, reinterpret_cast<const uint8_t*>(contents), size)) {
    g_debug("An avatar picture is cut short");
    return std::nullopt;
  }
  // The header decides first, without decoding: a picture larger than any
  // avatar, or one that another loader would read, is not decoded at all.
  int width = 0, height = 0;
  GdkPixbufFormat* found = gdk_pixbuf_get_file_info(path.c_str(), &width, &height);
  CGCharPtr foundName(found ? gdk_pixbuf_format_get_name(found) : nullptr);
  // The limit itself is allowed: a side of 4096 passes, 4097 does not.
  if (!foundName || g_strcmp0(foundName.get(), loaderName) != 0 || width <= 0 || height <= 0 || width > kLargest ||
      height > kLargest) {
    g_debug("An avatar picture is no %s picture of at most %d pixels a side", loaderName, kLargest);
    return std::nullopt;
  }
  GError* error = nullptr;
  auto loader = CGObjectRef<GdkPixbufLoader>::Adopt(gdk_pixbuf_loader_new_with_type(loaderName, &error));
  if (!loader) {
    g_debug("No loader for an avatar picture: %s", error->message);
    g_error_free(error);
    return std::nullopt;
  }
  // A large picture is decoded straight to the size drawn twice over.
  const int side = 2 * kDrawnSize;
  // A picture of 384 × 192 has scale 0.25 and is decoded at 96 × 48. One that already fits is
  // decoded at its own size.
  if (width > side || height > side) {
    const double scale = static_cast<double>(side) / std::max(width, height);
    gdk_pixbuf_loader_set_size(loader.get(), std::max(1, static_cast<int>(width * scale)),
                               std::max(1, static_cast<int>(height * scale)));
  }
  const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(contents), size, &error);
  // The loader has to be closed before it is released, even after a failed write. In that case
  // error is already set, and a GError must not be set twice, so close gets null.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr);
  if (!written || !closed) {
    g_debug("An avatar picture does not decode: %s", error ? error->message : "");
    if (error) g_error_free(error);
    return std::nullopt;
  }
  // The loader owns this pixbuf; Fit makes new ones, which outlive it.
  GdkPixbuf* picture = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!picture) return std::nullopt;
  return CDecoded{Fit(picture, kDrawnSize), Fit(picture, 2 * kDrawnSize)};
}

void DecodeInBackground(const std::string& path, GCancellable* cancel,
                        std::function<void(std::optional<CDecoded>)> done) {
  struct Job {
    std::string path;
    std::function<void(std::optional<CDecoded>)> done;
    std::optional<CDecoded> result;
  };
  GTask* task = g_task_new(
      nullptr, cancel,
      [](GObject*, GAsyncResult* result, gpointer) {
        GTask* finished = G_TASK(result);
        auto* job = static_cast<Job*>(g_task_get_task_data(finished));
        // False for a cancelled task, and then done is not called.
        if (g_task_propagate_boolean(finished, nullptr)) job->done(std::move(job->result));
      },
      nullptr);
  // The job belongs to the task, so the worker has its own copy of path however long it runs.
  g_task_set_task_data(task, new Job{path, std::move(done), std::nullopt}, [](gpointer job) { delete static_cast<Job*>(job); });
  // A cancelled decoding answers at once; its thread finishes on its own
  // and nobody waits for it.
  g_task_set_return_on_cancel(task, TRUE);
  g_task_run_in_thread(task, [](GTask* self, gpointer, gpointer data, GCancellable*) {
    auto* job = static_cast<Job*>(data);
    std::optional<CDecoded> decoded = Decode(job->path);
    // This fails if the task has already answered its cancellation. After it succeeds no early
    // answer can come, so the result is written before the callback reads it.
    if (g_task_set_return_on_cancel(self, FALSE)) {
      job->result = std::move(decoded);
      g_task_return_boolean(self, TRUE);
    }
  });
  // The running task holds its own reference.
  g_object_unref(task);
}

}  // namespace AvatarPicture
