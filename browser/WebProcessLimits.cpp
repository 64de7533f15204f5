#include "WebProcessLimits.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>

#include "GLibPtr.h"

namespace WebProcessLimits {

namespace {

bool TrySandbox() {
  CGCharPtr bwrap(g_find_program_in_path("bwrap"));
  if (!bwrap) {
    g_message("Pages run without a sandbox: bubblewrap is not installed");
    return false;
  }
  // The engine builds its sandbox with the same kinds of namespace.
  const char* argv[] = {bwrap.get(), "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true", nullptr};
  int status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr,
                    nullptr, nullptr, &status, &error) ||
      !g_spawn_check_wait_status(status, &error)) {
    CGErrorPtr owner(error);
    g_message("Pages run without a sandbox: bubblewrap does not work here (%s)", error->message);
    return false;
  }
  return true;
}

}  // namespace

bool SandboxWorks() {
  static const bool works = TrySandbox();
  return works;
}

unsigned MemoryLimitMb(std::uint64_t physicalBytes) {
  const std::uint64_t quarterMb = physicalBytes / 4 / (1024 * 1024);
  return static_cast<unsigned>(std::clamp<std::uint64_t>(quarterMb, 1024, 4096));
}

unsigned DefaultMemoryLimitMb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return MemoryLimitMb(0);
  return MemoryLimitMb(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

}  // namespace WebProcessLimits
