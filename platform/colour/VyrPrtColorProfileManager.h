#pragma once
// The host's colour-profile manager: colour profiles named by a document and
// the conversion of ICC colour components to sRGB.

#include <vector>

#include "../core/VyrObject.h"
#include "../core/VyrUnicodeString.h"

/// Holds the colour profiles a document declares and turns components given
/// in one of them into sRGB. This base knows no profiles: every conversion
/// fails, so callers fall back to the sRGB colour written beside the ICC one.
class VyrPrtColorProfileManager : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrtColorProfileManager)
public:
  /// Declares profile iName found at iLocation (a path or a URL, resolved
  /// against iDocumentPath). Answers 0 on success, negative on failure.
  virtual int AddColorProfile(const VyrUnicodeString& iName, const VyrUnicodeString& iLocation,
                              const VyrUnicodeString& iDocumentPath);
  /// Converts the components in profile iName to sRGB bytes (0..255).
  /// Answers 0 on success, negative on failure.
  virtual int GetColorInsRGB(const VyrUnicodeString& iName, const std::vector<float>& iComponents,
                             unsigned& oRed, unsigned& oGreen, unsigned& oBlue);
};
