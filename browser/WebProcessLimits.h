#pragma once

#include <cstdint>
#include <string>

// What bounds the web processes that run the pages: the sandbox they run
// in, and how much memory one may take before it is ended.
namespace WebProcessLimits {

// Whether bubblewrap can build the engine's sandbox on this machine (it
// cannot where user namespaces are turned off, or inside some containers).
// The trial costs a process start before the first page: its answer is
// kept in the program's cache folder for the same bubblewrap binary and
// the same boot, so later starts skip it. Asked once per run.
bool SandboxWorks();

// SandboxWorks with the answer kept in answerFile: the trial runs only
// when the file holds no answer for this binary and this boot.
bool SandboxWorks(const std::string& answerFile);

// The memory one web process may take, in MiB, on a machine with
// physicalBytes of memory: a quarter of it, at least 1 GiB and at most
// 4 GiB, so a game has room and a runaway page is ended long before the
// machine runs out.
unsigned MemoryLimitMb(std::uint64_t physicalBytes);

// MemoryLimitMb of this machine.
unsigned DefaultMemoryLimitMb();

}  // namespace WebProcessLimits
