/*
 * Keeps one process-wide rectangle that the setter overwrites and the getter copies out.
 */
#include "VyrDesktop.h"

namespace {
VyrRect& DesktopRect() {
  static VyrRect rect{0, 0, 1200, 800};
  return rect;
}
}  // namespace

VyrRect VyrGetDesktopWindowRect() { return DesktopRect(); }

void VyrSetDesktopWindowRect(const VyrRect& iRect) { DesktopRect() = iRect; }
