#pragma once
// The desktop window rectangle, which gives a document without a size its
// default viewport.

/// A rectangle by its edges.
struct VyrRect {
  long left = 0;
  long top = 0;
  long right = 0;
  long bottom = 0;
};

/// The desktop window's rectangle: 0, 0, 1200, 800 unless the host set another.
VyrRect VyrGetDesktopWindowRect();
/// Sets the rectangle that VyrGetDesktopWindowRect answers from now on.
void VyrSetDesktopWindowRect(const VyrRect& iRect);
