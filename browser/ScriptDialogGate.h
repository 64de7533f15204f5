#pragma once

#include <chrono>
#include <optional>

// Whether a page's alerts, confirmations and prompts reach the person. A
// page that asks again soon after its last box was answered (a loop of
// alerts) has its next box offer to stop them; once the person stops
// them, the page's boxes are answered at once (as their OK or cancel
// without a person) until the page's next document.
class CScriptDialogGate {
 public:
  using Clock = std::chrono::steady_clock;
  // A box that comes this soon after the last answer offers the stop.
  static constexpr std::chrono::seconds kRepeatWindow{3};

  bool Stopped() const { return m_stopped; }
  // A box comes up at now: whether it offers to stop the page's boxes.
  bool OffersStop(Clock::time_point now) const;
  // The box was answered at now; stop: the person asked for no more.
  void Answered(Clock::time_point now, bool stop);
  // The page shows a new document (it was reloaded or left): its boxes
  // are let through again.
  void NewDocument();

 private:
  std::optional<Clock::time_point> m_lastAnswer;
  bool m_stopped = false;
};
