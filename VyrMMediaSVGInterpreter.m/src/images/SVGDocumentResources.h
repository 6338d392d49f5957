#pragma once
// What one document has read from files and data URLs, kept for the whole
// Interpret call so that every root and every reference shares it: each
// distinct image is decoded once and each declared profile location read
// once, failures included.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "colour/VyrPrtColorProfileManager.h"
#include "image/VyrPixelImage.h"

struct SVGParserContext;

/// The decoded images and profile bytes of one document, by what they came
/// from. A null entry remembers a failure.
struct SVGDocumentResources {
  /// Images of files, by device, file number and size.
  std::map<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>, VyrSmartPtr<VyrPixelImage>> fileImages;
  /// Images of data URLs, by their base64 text without blanks.
  std::unordered_map<std::string, VyrSmartPtr<VyrPixelImage>> dataImages;
  /// Profile bytes, by the location a declaration gives.
  std::unordered_map<std::string, VyrPrtColorProfileManager::ProfileBytes> profiles;
  /// Colour-profile declarations read so far.
  std::uint64_t profileDeclarations = 0;
  /// Decode work done so far: pixels, once for each pass over an image.
  std::uint64_t imageWork = 0;
  /// Set once a decode was refused for the work budget: no image is decoded
  /// after it.
  bool imageWorkSpent = false;
};

/// The document's resources, made on first use.
SVGDocumentResources& SVGResourcesOf(SVGParserContext& ioContext);
