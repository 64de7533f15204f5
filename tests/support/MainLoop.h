#pragma once

#include <functional>

// Runs the default main context until done() holds or timeoutMs passes;
// returns whether done() held. Used by tests that wait for real events.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 15000);

// Runs what is already queued on the default main context (posted
// callbacks, pending events), without waiting for anything new.
void RunPending();

// Runs the default main context for a while, for "nothing more happens".
void RunFor(int milliseconds);
