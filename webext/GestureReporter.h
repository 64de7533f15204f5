#pragma once

#include <webkit2/webkit-web-extension.h>

// Tells the program when the page's handlers of a gesture of the person
// using it (a press of a mouse button or a key) have run: the program lets
// a page open an address in the default browser only while they run. A
// gesture that goes to a frame that may open nothing is reported at once,
// before any of the frame's own handlers.
//
// Installed in a frame's new document before any of its scripts, in the
// program's own script world (world), where no script of the page can
// change it; its listeners then come before every listener of the page.
void ReportGestures(WebKitWebExtension* extension, WebKitWebPage* page, WebKitFrame* frame, WebKitScriptWorld* world,
                    bool mayOpen);
