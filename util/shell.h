// What the desktop looks like, for drawing the few controls the engine paints
// itself (the tray's minimise button). Linux desktops all draw the modern
// look, so this is a fact of the platform rather than a query; nothing here
// keeps state or calls the system.
#pragma once

// True: minimise buttons show a bar, not the old small triangle.
constexpr bool IsNewShell() {
  return true;
}
