/*
 * Holds the time of the last answer and a stop flag that later answers cannot clear, only
 * NewDocument.
 */
#include "ScriptDialogGate.h"

bool CScriptDialogGate::OffersStop(Clock::time_point now) const {
  return m_lastAnswer && now - *m_lastAnswer <= kRepeatWindow;
}

void CScriptDialogGate::Answered(Clock::time_point now, bool stop) {
  m_lastAnswer = now;
  m_stopped = m_stopped || stop;
}

void CScriptDialogGate::NewDocument() {
  m_lastAnswer.reset();
  m_stopped = false;
}
