#pragma once

// What a piece of the chrome is to assistive technology (a screen reader
// names the role before the name).
enum class AccessibleRole {
  Hidden,        // Not exposed: nothing a user acts on or reads.
  PushButton,
  ToggleButton,  // Checked while on.
  PageTab,       // One of a bar's tabs, read inside its tab list; selected while current.
  Label,
  ToolBar,       // A bar of buttons.
  Panel,         // A bar that is more than its buttons (the caption bar).
};
