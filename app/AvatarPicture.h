#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "GObjectRef.h"

// Reading a user's avatar picture, which may come from anywhere: raster
// pictures only (PNG, JPEG, GIF, BMP, and WebP where a loader for it is
// installed), recognised by their first bytes and decoded by that format's
// loader alone, so no document (SVG or any other vector format) is ever
// rendered; at most 4096 × 4096 pixels by its header; decoded at the sizes
// it is drawn at, off the interface thread.
namespace AvatarPicture {

enum class Format { Png, Jpeg, Gif, Bmp, WebP, Unknown };

inline constexpr int kLargest = 4096;
// Drawn 48 × 48, and 96 × 96 on screens of scale 2.
inline constexpr int kDrawnSize = 48;

// The format its first bytes announce.
Format Sniff(const uint8_t* bytes, size_t size);
// Whether a picture of format ends as that format ends: the decoders make
// what they can of one cut short.
bool IsWhole(Format format, const uint8_t* bytes, size_t size);

struct CDecoded {
  CGObjectRef<GdkPixbuf> normal;      // Fitting 48 × 48, its sides kept in proportion.
  CGObjectRef<GdkPixbuf> doubleSize;  // Fitting 96 × 96.
};

// Decodes the file at path; nothing when it is not a picture as above.
std::optional<CDecoded> Decode(const std::string& path);

// Decodes on a worker thread; done runs on the interface thread with the
// result, or not at all once cancel is cancelled.
void DecodeInBackground(const std::string& path, GCancellable* cancel,
                        std::function<void(std::optional<CDecoded>)> done);

}  // namespace AvatarPicture
