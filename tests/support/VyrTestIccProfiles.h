#pragma once
// ICC profiles made in the tests with LittleCMS, written to temporary files.

#include <lcms2.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VyrTestSupport.h"

/// Kinds of profile the tests make.
enum class VyrTestProfile {
  SRGB,        ///< the standard sRGB profile
  LinearRGB,   ///< sRGB primaries with a gamma of 1: 0.5 becomes sRGB 188
  LinearGray,  ///< grey with a gamma of 1
  CMYK,        ///< a neutral CMYK printer: lightness 100 × (1 − k), no colour
  Lab,         ///< a Lab profile: a colour space the manager does not take
};

/// A CMYK output profile whose AToB0 table gives every ink combination a
/// grey of lightness 100 × (1 − k): only the black ink darkens.
inline cmsHPROFILE VyrTestCreateCmykProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (!profile) return nullptr;
  cmsSetProfileVersion(profile, 4.3);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* pLut = cmsPipelineAlloc(nullptr, 4, 3);
  // Two grid points a channel; Lab as 16-bit words: L 0..100 over 0..65535,
  // a and b 0 at 0x8080.
  cmsStage* pTable = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
  // The table of a version 4 profile stands between curves (identities).
  cmsStage* pInCurves = cmsStageAllocToneCurves(nullptr, 4, nullptr);
  cmsStage* pOutCurves = cmsStageAllocToneCurves(nullptr, 3, nullptr);
  auto sample = [](const cmsUInt16Number iIn[], cmsUInt16Number oOut[], void*) -> cmsInt32Number {
    oOut[0] = static_cast<cmsUInt16Number>(65535 - iIn[3]);
    oOut[1] = oOut[2] = 0x8080;
    return 1;
  };
  const bool made = pLut && pTable && pInCurves && pOutCurves && cmsStageSampleCLut16bit(pTable, sample, nullptr, 0) &&
                    cmsPipelineInsertStage(pLut, cmsAT_END, pInCurves) && cmsPipelineInsertStage(pLut, cmsAT_END, pTable) &&
                    cmsPipelineInsertStage(pLut, cmsAT_END, pOutCurves) && cmsWriteTag(profile, cmsSigAToB0Tag, pLut);
  if (pLut) cmsPipelineFree(pLut);
  if (!made) {
    cmsCloseProfile(profile);
    return nullptr;
  }
  return profile;
}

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
    case VyrTestProfile::CMYK: profile = VyrTestCreateCmykProfile(); break;
    case VyrTestProfile::Lab: profile = cmsCreateLab4Profile(nullptr); break;
  }
  cmsFreeToneCurve(pLinear);
  // Through a file: asking the size of a saved profile answers 0 for a
  // profile made tag by tag.
  const std::string path = VyrTempPath("made.icc");
  const bool saved = profile && cmsSaveProfileToFile(profile, path.c_str());
  if (profile) cmsCloseProfile(profile);
  if (!saved) return {};
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Writes a profile of that kind to VyrTempPath(iName) and answers the path.
inline std::string VyrWriteTestProfile(const std::string& iName, VyrTestProfile iKind) {
  const std::vector<unsigned char> bytes = VyrTestProfileBytes(iKind);
  return VyrWriteTempFile(iName, std::string(bytes.begin(), bytes.end()));
}
