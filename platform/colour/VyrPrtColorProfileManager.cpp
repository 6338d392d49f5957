// Colour profiles over LittleCMS 2: reading the ICC file, one cached
// transform to sRGB per profile, and the conversion of components.

#include "VyrPrtColorProfileManager.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../core/VyrCheck.h"
#include "../system/VyrFileSystem.h"

// AddColorProfile resolves a profile's path, reads the file into memory and builds a transform
// stored under the profile's name; GetColorInsRGB later finds that transform by name and runs one
// colour through it. The two meet in the profile list. The transforms there are made in the
// engine's LittleCMS context, so the engine has to outlive them. A declaration that fails adds
// nothing to the list, and later conversions under that name answer -1.
VYR_DEFINE_CREATABLE_CLASS(VyrPrtColorProfileManager, VyrBaseUnknown)

namespace {

// LittleCMS reports its errors here instead of printing them.
void ReportLittleCmsError(cmsContext, cmsUInt32Number, const char* ipText) {
  const std::string text = std::string("LittleCMS: ") + (ipText ? ipText : "");
  VyrReportFailedCheck(text.c_str(), __FILE__, __LINE__);
}

struct InputLayout {
  cmsColorSpaceSignature space;
  cmsUInt32Number format;
  std::size_t channels;
};

// The channel count must agree with the format beside it, because GetColorInsRGB fills that many
// 16-bit words before the transform reads them. Its input buffer holds four, so a layout with more
// channels needs a larger one there.
constexpr InputLayout kInputLayouts[] = {
    {cmsSigRgbData, TYPE_RGB_16, 3},
    {cmsSigCmykData, TYPE_CMYK_16, 4},
    {cmsSigGrayData, TYPE_GRAY_16, 1},
};

const InputLayout* LayoutOf(cmsColorSpaceSignature iSpace) {
  for (const InputLayout& layout : kInputLayouts)
    if (layout.space == iSpace) return &layout;
  return nullptr;
}

cmsUInt16Number ToWord(float iComponent) {
  // NaN compares false both ways and becomes 0.
  const float clamped = iComponent > 0.0f ? std::min(iComponent, 1.0f) : 0.0f;
  // Rounds to the nearest of 65536 steps: 0.5 gives 32767.5, which lround takes up to 32768. The
  // clamp before it keeps the result within 65535, so the cast cannot wrap.
  return static_cast<cmsUInt16Number>(std::lround(clamped * 65535.0f));
}

std::string DocumentFolder(const VyrUnicodeString& iDocumentPath) {
  std::string folder, fileName;
  VyrSplitPath(std::string(iDocumentPath.View()), folder, fileName);
  return folder;
}

}  // namespace

// The LittleCMS context of one manager, with its error handler, and the
// sRGB profile every transform ends in.
struct VyrPrtColorProfileManager::Engine {
  cmsContext context = nullptr;
  cmsHPROFILE sRGB = nullptr;

  // Either handle can stay null after a failed check; the object still exists, and AddColorProfile
  // tests both before using them.
  Engine() {
    context = cmsCreateContext(nullptr, nullptr);
    if (!VYR_CHECK(context)) return;
    cmsSetLogErrorHandlerTHR(context, &ReportLittleCmsError);
    sRGB = cmsCreate_sRGBProfileTHR(context);
    VYR_CHECK(sRGB);
  }
  // The sRGB profile was created in the context, so it is closed first.
  ~Engine() {
    if (sRGB) cmsCloseProfile(sRGB);
    if (context) cmsDeleteContext(context);
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
};

// One declared profile and its transform to 8-bit sRGB.
struct VyrPrtColorProfileManager::Profile {
  std::string name;
  cmsHTRANSFORM transform = nullptr;
  std::size_t channels = 0;

  Profile() = default;
  ~Profile() {
    if (transform) cmsDeleteTransform(transform);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;
};

VyrPrtColorProfileManager::VyrPrtColorProfileManager() : _engine(std::make_unique<Engine>()) {}

// The profiles' transforms go before the context they were made in.
VyrPrtColorProfileManager::~VyrPrtColorProfileManager() {
  _profiles.clear();
  _engine.reset();
}

const VyrPrtColorProfileManager::Profile* VyrPrtColorProfileManager::Find(std::string_view iName) const {
  for (const auto& profile : _profiles)
    if (profile->name == iName) return profile.get();
  return nullptr;
}

bool VyrPrtColorProfileManager::ReadProfileFile(const std::string& iPath, std::vector<unsigned char>& oBytes) const {
  VyrFileStatus status;
  if (VyrFileStat(iPath.c_str(), &status, 0) < 0 || !status.regular || _VyrFileAccess(iPath.c_str(), 0, 0) < 0) {
    VYR_REPORT("the colour profile file can be read");
    return false;
  }
  // The gate is given the path already joined with the document's folder, and is asked before the
  // file is opened. With no gate set, the path passes.
  if (_gate && !_gate(iPath)) {
    VYR_REPORT("the resource policy allows the file");
    return false;
  }
  // Testing the size before the resize means an oversized file costs no allocation. An empty file
  // is refused too, and the limit keeps the length within the 32 bits LittleCMS takes.
  if (!VYR_CHECK(status.size > 0 && status.size <= kMaxProfileBytes)) return false;
  std::FILE* pFile = std::fopen(iPath.c_str(), "rb");
  if (!VYR_CHECK(pFile)) return false;
  oBytes.resize(static_cast<std::size_t>(status.size));
  const std::size_t read = std::fread(oBytes.data(), 1, oBytes.size(), pFile);
  std::fclose(pFile);
  // A short read, for instance of a file that shrank after its size was taken, counts as failure;
  // oBytes must not be used then.
  return VYR_CHECK(read == oBytes.size());
}

int VyrPrtColorProfileManager::AddColorProfile(const VyrUnicodeString& iName, const VyrUnicodeString& iLocation,
                                               const VyrUnicodeString& iDocumentPath) {
  if (!VYR_CHECK(!iName.IsEmpty() && !iLocation.IsEmpty())) return -1;
  // A name already held succeeds at once, without looking at the new location or reading a file.
  if (Find(iName.View())) return 0;
  if (!VYR_CHECK(_engine->context && _engine->sRGB)) return -1;

  char* pJoined = nullptr;
  std::string path;
  if (VyrMakePath(DocumentFolder(iDocumentPath).c_str(), std::string(iLocation.View()).c_str(), &pJoined) >= 0 &&
      pJoined)
    path = pJoined;
  // The joined path is a buffer owned here and already copied into path. Deleting null does
  // nothing, so this line serves a failed join as well, which leaves path empty for the test
  // below.
  delete[] pJoined;
  std::vector<unsigned char> bytes;
  if (path.empty() || !ReadProfileFile(path, bytes)) return -1;

  cmsHPROFILE input =
      cmsOpenProfileFromMemTHR(_engine->context, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  if (!VYR_CHECK(input)) return -1;
  const InputLayout* pLayout = LayoutOf(cmsGetColorSpace(input));
  if (!VYR_CHECK(pLayout)) {
    cmsCloseProfile(input);
    return -1;
  }
  cmsHTRANSFORM transform = cmsCreateTransformTHR(_engine->context, input, pLayout->format, _engine->sRGB,
                                                  TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  // A LittleCMS transform does not need its input profile once built. Closing it before the check
  // covers the failure path too.
  cmsCloseProfile(input);
  if (!VYR_CHECK(transform)) return -1;

  auto profile = std::make_unique<Profile>();
  profile->name = std::string(iName.View());
  profile->transform = transform;
  profile->channels = pLayout->channels;
  _profiles.push_back(std::move(profile));
  return 0;
}

int VyrPrtColorProfileManager::GetColorInsRGB(const VyrUnicodeString& iName, const std::vector<float>& iComponents,
                                              unsigned& oRed, unsigned& oGreen, unsigned& oBlue) {
  const Profile* pProfile = Find(iName.View());
  // The exact count keeps the loop below inside both iComponents and input. This failure is
  // answered without reporting a check.
  if (!pProfile || iComponents.size() != pProfile->channels) return -1;
  cmsUInt16Number input[4] = {};
  for (std::size_t i = 0; i < pProfile->channels; ++i) input[i] = ToWord(iComponents[i]);
  cmsUInt8Number output[3] = {};
  // The last argument counts pixels, not bytes: one colour goes in as one to four words and comes
  // out as three bytes.
  cmsDoTransform(pProfile->transform, input, output, 1);
  oRed = output[0];
  oGreen = output[1];
  oBlue = output[2];
  return 0;
}
