#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

// Answers the program's modal message boxes while it lives: each box that
// appears is written down (its text, icon, caption and buttons) and
// answered with the next response in line (the last one repeats). A box
// with an entry (a prompt) gets typed entered first, unless typed is empty.
class CMessageBoxAnswerer {
 public:
  struct Seen {
    std::string text;
    GtkMessageType type;
    std::string caption;
    // The name of the picture beside the text, empty when there is none.
    std::string icon;
    // The buttons' labels from left to right, and the default one's.
    std::vector<std::string> buttons;
    std::string defaultButton;
    // The entry's text as the box came up, for a prompt.
    std::string entry;
  };

  explicit CMessageBoxAnswerer(std::vector<GtkResponseType> responses, std::string typed = {});
  ~CMessageBoxAnswerer();
  CMessageBoxAnswerer(const CMessageBoxAnswerer&) = delete;
  CMessageBoxAnswerer& operator=(const CMessageBoxAnswerer&) = delete;

  const std::vector<Seen>& Boxes() const { return m_seen; }

 private:
  static gboolean Poll(gpointer self);

  std::vector<GtkResponseType> m_responses;
  std::string m_typed;
  std::vector<Seen> m_seen;
  guint m_source = 0;
};
