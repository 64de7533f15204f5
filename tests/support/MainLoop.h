#pragma once

#include <functional>

// Runs the default main context until done() holds or timeoutMs passes;
// returns whether done() held. Used by tests that wait for real events.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 15000);

// Runs the default main context for a while, for "nothing more happens".
void RunFor(int milliseconds);

// Runs the default main context until every callback queued on it so far
// has run (those of the lowest priority aside).
void RunQueued();
