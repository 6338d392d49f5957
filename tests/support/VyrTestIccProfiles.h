#pragma once
// ICC profiles made in the tests with LittleCMS, written to temporary files.

#include <lcms2.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"

/// Kinds of profile the tests make.
enum class VyrTestProfile {
  SRGB,        ///< the standard sRGB profile
  LinearRGB,   ///< sRGB primaries with a gamma of 1: 0.5 becomes sRGB 188
  LinearGray,  ///< grey with a gamma of 1
  Lab,         ///< a Lab profile: a colour space the manager does not take
};

/// The bytes of a profile of that kind; empty when LittleCMS fails.
inline std::vector<unsigned char> VyrTestProfileBytes(VyrTestProfile iKind) {
  cmsToneCurve* pLinear = cmsBuildGamma(nullptr, 1.0);
  cmsHPROFILE profile = nullptr;
  switch (iKind) {
    case VyrTestProfile::SRGB: profile = cmsCreate_sRGBProfile(); break;
    case VyrTestProfile::LinearRGB: {
      const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
      cmsToneCurve* curves[3] = {pLinear, pLinear, pLinear};
      profile = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
      break;
    }
    case VyrTestProfile::LinearGray: profile = cmsCreateGrayProfile(cmsD50_xyY(), pLinear); break;
    case VyrTestProfile::Lab: profile = cmsCreateLab4Profile(nullptr); break;
  }
  cmsFreeToneCurve(pLinear);
  std::vector<unsigned char> bytes;
  cmsUInt32Number size = 0;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

/// Writes a profile of that kind to VyrTempPath(iName) and answers the path.
inline std::string VyrWriteTestProfile(const std::string& iName, VyrTestProfile iKind) {
  const std::vector<unsigned char> bytes = VyrTestProfileBytes(iKind);
  return VyrWriteTempFile(iName, std::string(bytes.begin(), bytes.end()));
}
