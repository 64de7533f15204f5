#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

// Answers the program's modal message boxes while it lives: each box that
// appears is written down (its text and icon) and answered with the next
// response in line (the last one repeats).
class CMessageBoxAnswerer {
 public:
  struct Seen {
    std::string text;
    GtkMessageType type;
  };

  explicit CMessageBoxAnswerer(std::vector<GtkResponseType> responses);
  ~CMessageBoxAnswerer();
  CMessageBoxAnswerer(const CMessageBoxAnswerer&) = delete;
  CMessageBoxAnswerer& operator=(const CMessageBoxAnswerer&) = delete;

  const std::vector<Seen>& Boxes() const { return m_seen; }

 private:
  static gboolean Poll(gpointer self);

  std::vector<GtkResponseType> m_responses;
  std::vector<Seen> m_seen;
  std::vector<GtkWidget*> m_answered;  // Answered, maybe not closed yet.
  guint m_source = 0;
};
