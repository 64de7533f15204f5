#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the machine's OpenGL stack draws with, as far as a program can find
// out without a window.
namespace GraphicsProbe {

// Whether the machine has a device a GPU is driven through: a DRM render
// node, or the device of NVIDIA's own driver. Without one, OpenGL can only
// draw in software. A look at /dev, nothing more.
bool HasGpuDevice();

// The GL_RENDERER string of an OpenGL ES context made without a window (on
// EGL's surfaceless or device platform, as a web engine's offscreen
// drawing would be); nothing when no context can be made. It loads the GL
// driver: tens of milliseconds, more for a software one.
std::optional<std::string> GlRenderer();

// Whether renderer names a software rasteriser (Mesa's llvmpipe, softpipe
// or swrast, OpenSWR, a "Software Rasterizer").
bool IsSoftwareRenderer(std::string_view renderer);

}  // namespace GraphicsProbe
