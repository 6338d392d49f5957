#include "VyrDesktop.h"

#include <mutex>

namespace {
// Set by the host, read by every interpretation, on any thread.
struct Desktop {
  std::mutex mutex;
  VyrRect rect{0, 0, 1200, 800};
};
Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}
}  // namespace

VyrRect VyrGetDesktopWindowRect() {
  Desktop& desktop = TheDesktop();
  std::lock_guard lock(desktop.mutex);
  return desktop.rect;
}

void VyrSetDesktopWindowRect(const VyrRect& iRect) {
  Desktop& desktop = TheDesktop();
  std::lock_guard lock(desktop.mutex);
  desktop.rect = iRect;
}
