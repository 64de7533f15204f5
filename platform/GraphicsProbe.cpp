/*
 * Finds out, without opening a window, whether there is a GPU device and which renderer OpenGL ES
 * gets. GlRenderer picks and initialises a display, has RendererOf read GL_RENDERER from a
 * short-lived context, and shuts EGL down again; a failed step on the way yields no value.
 * HasGpuDevice looks only at device files and IsSoftwareRenderer only at the text of a name, so
 * neither needs EGL.
 */
#include "GraphicsProbe.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Matches whole names in a space-separated list: "EGL_A" is not found in "EGL_A_B", where '_'
// follows the hit, but is found in "EGL_A_B EGL_A". A null list contains nothing.
bool HasExtension(const char* extensions, const char* name) {
  if (!extensions) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// A display that needs no window system: Mesa's surfaceless platform, else
// the first EGL device (NVIDIA's driver), else the default display.
EGLDisplay OffscreenDisplay() {
  // Null where EGL has no client extensions; both platform attempts are then skipped in favour of
  // the default display.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  const bool platforms = HasExtension(client, "EGL_EXT_platform_base");
  if (platforms && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  if (platforms && HasExtension(client, "EGL_EXT_platform_device") &&
      HasExtension(client, "EGL_EXT_device_enumeration")) {
    EGLDeviceEXT device = nullptr;
    EGLint count = 0;
    if (eglQueryDevicesEXT(1, &device, &count) && count > 0) {
      EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
      if (display != EGL_NO_DISPLAY) return display;
    }
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// The renderer of a context current without a surface, or of one current
// on a 1 × 1 buffer where the driver needs a surface.
std::optional<std::string> RendererOf(EGLDisplay display) {
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return std::nullopt;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  const EGLint pbufferConfig[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  const bool surfaceless = HasExtension(extensions, "EGL_KHR_surfaceless_context");
  // config may stay null only if the driver accepts contexts without a surface and also without a
  // config; otherwise one that supports pbuffers and ES 2 must be found.
  if (!(surfaceless && HasExtension(extensions, "EGL_KHR_no_config_context")) &&
      (!eglChooseConfig(display, pbufferConfig, &config, 1, &configs) || configs < 1)) {
    return std::nullopt;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return std::nullopt;
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
  }
  std::optional<std::string> renderer;
  if ((surfaceless || surface != EGL_NO_SURFACE) && eglMakeCurrent(display, surface, surface, context)) {
    // Copied while the context is current, because the string belongs to the driver.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    // EGL puts off destroying a surface or context that is still current, so both are released
    // first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
  eglDestroyContext(display, context);
  return renderer;
}

}  // namespace

namespace GraphicsProbe {

// A render node such as renderD128 or NVIDIA's control device counts; a card0 entry alone does
// not.
bool HasGpuDevice() {
  GDir* dri = g_dir_open("/dev/dri", 0, nullptr);
  bool found = false;
  if (dri) {
    while (const char* name = g_dir_read_name(dri)) found = found || g_str_has_prefix(name, "renderD");
    g_dir_close(dri);
  }
  return found || g_file_test("/dev/nvidiactl", G_FILE_TEST_EXISTS);
}

std::optional<std::string> GlRenderer() {
  EGLDisplay display = OffscreenDisplay();
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return std::nullopt;
  std::optional<std::string> renderer = RendererOf(display);
  eglTerminate(display);
  eglReleaseThread();
  return renderer;
}

// Compares in lower case and anywhere in the name, so "llvmpipe (LLVM 15, 256 bits)" and "Software
// Rasterizer" both count.
bool IsSoftwareRenderer(std::string_view renderer) {
  std::string lower(renderer);
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::vector<std::string_view> software = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
  if (std::any_of(software.begin(), software.end(),
                  [&](std::string_view name) { return lower.find(name) != std::string::npos; })) {
    return true;
  }
  // OpenSWR names itself "SWR" followed by the CPU's name.
  return renderer.rfind("SWR ", 0) == 0 || renderer == "SWR";
}

}  // namespace GraphicsProbe
