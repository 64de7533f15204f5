#pragma once

#include <cstdint>

// How long the calling process has been running, in milliseconds, counted
// from its start as the kernel records it (10 ms resolution). Used to time
// start-up from outside the program's own code.
int64_t ProcessAgeMs();
