#pragma once
// Comparing two pictures pixel by pixel, as the reference-image test and
// `vyrsvg compare` do: both are composited on white first, so that
// transparent and white areas count as the same.

#include <string>

#include "VyrPreviewRenderer.h"

/// The default largest channel difference (0 to 255) of pixels that count
/// as the same.
constexpr int kVyrCompareDefaultThreshold = 32;

/// How two pictures are compared.
struct VyrCompareOptions {
  /// Pixels differ when one channel differs by more than this (0 to 255).
  int threshold = kVyrCompareDefaultThreshold;
  /// Only rows 0 to rows - 1 are compared; all rows when negative (the default).
  int rows = -1;
  /// Pixels this close to an edge are not compared (default 0: all are).
  int border = 0;
};

/// The outcome of a comparison of two pictures of the same size.
struct VyrPixelDifference {
  long differing = 0;  ///< pixels that differ
  long compared = 0;   ///< pixels looked at
  /// The differing pixels as a percentage of those compared; 0 when none were.
  double Percent() const;
};

/// Reads a PNG file (through cairo) into opaque straight RGBA pixels,
/// composited on white. False when the file cannot be read as a PNG.
bool VyrReadPngOnWhite(const std::string& iPath, VyrPreviewPixels& oPixels);

/// Counts the pixels of iA and iB (both opaque, as composited on white)
/// that differ. When opDifference is given it receives a picture of the
/// difference: differing pixels red over a faded copy of iA. False, with
/// nothing counted, when the sizes differ.
bool VyrComparePixels(const VyrPreviewPixels& iA, const VyrPreviewPixels& iB, const VyrCompareOptions& iOptions,
                      VyrPixelDifference& oDifference, VyrPreviewPixels* opDifference = nullptr);

/// Writes straight RGBA pixels as a PNG file. 0, or -1 after a failed check.
int VyrWritePixelsPng(const VyrPreviewPixels& iPixels, const std::string& iPath);
