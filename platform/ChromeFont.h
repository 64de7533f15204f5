#pragma once

// The face of the text in the program's own windows (dialogs, the busy
// notice, menus), set once for the whole screen. The user's font size
// stays; only the family changes, so Chinese text is never drawn in
// whatever face the desktop falls back to.
namespace ChromeFont {

void Install(const char* family);

}  // namespace ChromeFont
