#pragma once

#include <string>
#include <vector>

// What the caption bar's tab strip draws, and whom it tells of clicks. The
// open pages live in one ordered model elsewhere; the strip keeps none of
// their state, only the buttons that show them.
class ITabStripController {
 public:
  struct CTab {
    int id = 0;        // The tab's command id.
    int closeId = 0;   // Its close button's; 0 for a tab that cannot be closed.
    std::string text;  // What the tab reads.
  };

  // The tabs, left to right.
  virtual std::vector<CTab> Tabs() const = 0;
  // The index of the current tab; -1 for none.
  virtual int CurrentTab() const = 0;
  // The user clicked the tab at index (as in Tabs()) ...
  virtual void OnTabClicked(int index) = 0;
  // ... or its close button.
  virtual void OnTabCloseClicked(int index) = 0;

 protected:
  ~ITabStripController() = default;
};
