// Colour profiles over LittleCMS 2: reading the ICC file, one cached
// transform to sRGB per profile, and the conversion of components.

#include "VyrPrtColorProfileManager.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../core/VyrCheck.h"
#include "../system/VyrFileSystem.h"

// Declaring a profile turns its ICC bytes into a LittleCMS transform, and converting a colour
// looks that transform up by name and runs one pixel through it. The bytes come from the installed
// reader or, without one, from a file resolved against the document's folder. Declarations must
// precede conversions, since a conversion never loads anything. Both share the profile list and
// the engine, whose context and sRGB profile serve every transform. A profile enters the list only
// once its transform exists, so entries found there are ready to use.
VYR_DEFINE_CREATABLE_CLASS(VyrPrtColorProfileManager, VyrBaseUnknown)

namespace {

// LittleCMS reports its errors here instead of printing them.
void ReportLittleCmsError(cmsContext, cmsUInt32Number, const char* ipText) {
  // A null text becomes an empty one, because building a std::string from a null pointer is
  // undefined.
  const std::string text = std::string("LittleCMS: ") + (ipText ? ipText : "");
  VyrReportFailedCheck(text.c_str(), __FILE__, __LINE__);
}

struct InputLayout {
  cmsColorSpaceSignature space;
  cmsUInt32Number format;
  std::size_t channels;
};

// The format fixes how the input words are read, so its channel count must agree with the third
// field. GetColorInsRGB holds four words, the largest count here; a wider layout needs a larger
// buffer there.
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
  // Scales 0..1 to the full 16-bit range, rounding halves up: 0.5 gives 32767.5 and so 32768, and
  // 1.7 is clamped to 1 and gives 65535.
  return static_cast<cmsUInt16Number>(std::lround(clamped * 65535.0f));
}

std::string DocumentFolder(const VyrUnicodeString& iDocumentPath) {
  std::string folder, fileName;
  VyrSplitPath(std::string(iDocumentPath.View()), folder, fileName);
  return folder;
}

}  // namespace

VyrPrtColorProfileManager::ProfileBytes VyrReadOpenProfile(const VyrReadOnlyFile& iFile) {
  if (!VYR_CHECK(iFile.Size() > 0 && iFile.Size() <= VyrPrtColorProfileManager::kMaxProfileBytes)) return nullptr;
  std::string text;
  if (!VYR_CHECK(iFile.ReadAll(VyrPrtColorProfileManager::kMaxProfileBytes, text))) return nullptr;
  return std::make_shared<const std::vector<unsigned char>>(text.begin(), text.end());
}

// The LittleCMS context of one manager, with its error handler, and the
// sRGB profile every transform ends in.
struct VyrPrtColorProfileManager::Engine {
  cmsContext context = nullptr;
  cmsHPROFILE sRGB = nullptr;

  Engine() {
    context = cmsCreateContext(nullptr, nullptr);
    // Without a context sRGB stays null too; AddColorProfile tests both before using them.
    if (!VYR_CHECK(context)) return;
    cmsSetLogErrorHandlerTHR(context, &ReportLittleCmsError);
    sRGB = cmsCreate_sRGBProfileTHR(context);
    VYR_CHECK(sRGB);
  }
  ~Engine() {
    // The profile was created in the context, so it is closed first.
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
  // The transform handle has a single owner; a copy would delete it twice.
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
  // Names are unique here, as AddColorProfile adds none that is already found. The entries are
  // held by pointer, so a result stays valid when the list grows.
  for (const auto& profile : _profiles)
    if (profile->name == iName) return profile.get();
  return nullptr;
}

VyrPrtColorProfileManager::ProfileBytes VyrPrtColorProfileManager::ReadProfileFile(
    const std::string& iLocation, const VyrUnicodeString& iDocumentPath) {
  char* pJoined = nullptr;
  std::string path;
  if (VyrMakePath(DocumentFolder(iDocumentPath).c_str(), iLocation.c_str(), &pJoined) >= 0 && pJoined)
    path = pJoined;
  // The joined path is the caller's to free, whether or not the call succeeded; delete[] accepts
  // null.
  delete[] pJoined;
  VyrReadOnlyFile file;
  if (file.Open(path) != VyrFileOpenStatus::Opened) {
    VYR_REPORT("the colour profile file can be read");
    return nullptr;
  }
  return VyrReadOpenProfile(file);
}

int VyrPrtColorProfileManager::AddColorProfile(const VyrUnicodeString& iName, const VyrUnicodeString& iLocation,
                                               const VyrUnicodeString& iDocumentPath) {
  if (!VYR_CHECK(!iName.IsEmpty() && !iLocation.IsEmpty())) return -1;
  // A repeated name succeeds without reading its location. A declaration that failed left no
  // entry, so the same name can be tried again.
  if (Find(iName.View())) return 0;
  if (!VYR_CHECK(_engine->context && _engine->sRGB)) return -1;

  const std::string location(iLocation.View());
  // An installed reader gets the location as declared, not joined to the document's folder.
  const ProfileBytes bytes = _reader ? _reader(location) : ReadProfileFile(location, iDocumentPath);
  if (!bytes) return -1;

  cmsHPROFILE input =
      cmsOpenProfileFromMemTHR(_engine->context, bytes->data(), static_cast<cmsUInt32Number>(bytes->size()));
  if (!VYR_CHECK(input)) return -1;
  const InputLayout* pLayout = LayoutOf(cmsGetColorSpace(input));
  if (!VYR_CHECK(pLayout)) {
    cmsCloseProfile(input);
    return -1;
  }
  cmsHTRANSFORM transform = cmsCreateTransformTHR(_engine->context, input, pLayout->format, _engine->sRGB,
                                                  TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  // A finished transform no longer needs its input profile, which is therefore closed before the
  // result is tested, covering success and failure alike.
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
  // The count must match exactly, for example four components for CMYK; on failure the output
  // arguments keep their values.
  if (!pProfile || iComponents.size() != pProfile->channels) return -1;
  cmsUInt16Number input[4] = {};
  for (std::size_t i = 0; i < pProfile->channels; ++i) input[i] = ToWord(iComponents[i]);
  cmsUInt8Number output[3] = {};
  cmsDoTransform(pProfile->transform, input, output, 1);
  oRed = output[0];
  oGreen = output[1];
  oBlue = output[2];
  return 0;
}
