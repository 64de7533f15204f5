/*
 * Decides whether web processes can be sandboxed and how much memory one may take. The sandbox
 * answer is kept twice: in a static for the run, and in a file under a key made from the bwrap
 * binary and the boot. Only when the file has no matching answer is bwrap started for a trial,
 * whose result is then written back. The memory limit comes from the physical page count.
 */
#include "WebProcessLimits.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <algorithm>

#include "AppFolders.h"
#include "GLibPtr.h"

namespace WebProcessLimits {

namespace {

// What the trial's answer holds for: the binary (its place, identity,
// size and time) and the boot (user namespaces are switched on and off
// by settings that hold until the next one).
std::string TrialKey(const std::string& bwrap) {
  GStatBuf info;
  // An empty key makes SandboxWorks run the trial without reading or writing the answer file.
  if (g_stat(bwrap.c_str(), &info) != 0) return {};
  gchar* bootId = nullptr;
  g_file_get_contents("/proc/sys/kernel/random/boot_id", &bootId, nullptr, nullptr);
  CGCharPtr boot(bootId);
  CGCharPtr key(g_strdup_printf("%s %llu %llu %lld %lld %s", bwrap.c_str(),
                                static_cast<unsigned long long>(info.st_ino),
                                static_cast<unsigned long long>(info.st_size),
                                static_cast<long long>(info.st_mtim.tv_sec),
                                static_cast<long long>(info.st_mtim.tv_nsec), boot ? g_strstrip(boot.get()) : ""));
  return key.get();
}

bool TrySandbox(const std::string& bwrap) {
  // The engine builds its sandbox with the same kinds of namespace.
  const char* argv[] = {bwrap.c_str(), "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true", nullptr};
  int status = 0;
  GError* error = nullptr;
  // Either call sets error when it fails: the first if bwrap cannot be started, the second if it
  // ends with a nonzero status or by a signal. The message below relies on that.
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

bool SandboxWorks(const std::string& answerFile) {
  CGCharPtr found(g_find_program_in_path("bwrap"));
  if (!found) {
    g_message("Pages run without a sandbox: bubblewrap is not installed");
    return false;
  }
  const std::string key = TrialKey(found.get());
  gchar* kept = nullptr;
  if (!key.empty() && g_file_get_contents(answerFile.c_str(), &kept, nullptr, nullptr)) {
    CGCharPtr owner(kept);
    const std::string text = kept;
    // The whole text has to match, so an answer for another binary or boot, or one cut short,
    // leads to a new trial.
    if (text == key + "\nworks\n") return true;
    if (text == key + "\nfails\n") {
      g_message("Pages run without a sandbox: bubblewrap did not work here when last tried");
      return false;
    }
  }
  const bool works = TrySandbox(found.get());
  if (key.empty()) return works;
  const std::string answer = key + (works ? "\nworks\n" : "\nfails\n");
  GError* error = nullptr;
  CGCharPtr folder(g_path_get_dirname(answerFile.c_str()));
  // A failure here costs only another trial at the next start. error stays null when the folder
  // could not be made, so the message then names the folder.
  if (!AppFolders::Ensure(folder.get()) ||
      !g_file_set_contents(answerFile.c_str(), answer.c_str(), static_cast<gssize>(answer.size()), &error)) {
    CGErrorPtr owner(error);
    g_message("The sandbox trial's answer is not kept: %s", error ? error->message : folder.get());
  }
  return works;
}

bool SandboxWorks() {
  static const bool works = SandboxWorks(CGCharPtr(g_build_filename(AppFolders::CacheFolder().c_str(),
                                                                     "sandbox-trial", nullptr)).get());
  return works;
}

unsigned MemoryLimitMb(std::uint64_t physicalBytes) {
  // In MiB: 8 GiB gives 2048, 2 GiB gives 512 and is raised to 1024, 32 GiB gives 8192 and is cut
  // to 4096.
  const std::uint64_t quarterMb = physicalBytes / 4 / (1024 * 1024);
  return static_cast<unsigned>(std::clamp<std::uint64_t>(quarterMb, 1024, 4096));
}

unsigned DefaultMemoryLimitMb() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a value it cannot tell; zero bytes then clamp up to 1024 MiB.
  if (pages <= 0 || pageSize <= 0) return MemoryLimitMb(0);
  return MemoryLimitMb(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

}  // namespace WebProcessLimits
