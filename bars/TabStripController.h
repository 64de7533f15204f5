#pragma once

#include <string>
#include <vector>

// What the caption bar's tab strip draws, and whom it tells of clicks. The
// open pages live in one ordered model elsewhere; the strip keeps none of
// their state, only the buttons that show them.
class ITabStripController {
 public:
  struct CTab {
    std::string key;        // Names the tab's page: unique among the tabs.
    bool closable = false;  // Whether the tab has a close button.
    std::string text;       // What the tab reads.
  };

  // The tabs, left to right.
  virtual std::vector<CTab> Tabs() const = 0;
  // The index of the current tab; -1 for none.
  virtual int CurrentTab() const = 0;
  // The user clicked the tab of key ...
  virtual void OnTabClicked(const std::string& key) = 0;
  // ... or its close button.
  virtual void OnTabCloseClicked(const std::string& key) = 0;

 protected:
  ~ITabStripController() = default;
};
