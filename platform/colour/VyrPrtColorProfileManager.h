#pragma once
// The host's colour-profile manager: colour profiles named by a document and
// the conversion of ICC colour components to sRGB.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../core/VyrObject.h"
#include "../core/VyrUnicodeString.h"

/// Holds the colour profiles a document declares and turns components given
/// in one of them into sRGB. Profiles are ICC files (RGB, CMYK or grey
/// input profiles) read with LittleCMS 2; each keeps one transform to sRGB
/// for all its colours. A profile that cannot be read, is too large, is
/// damaged or has another colour space is not held: its colours fail, after
/// a failed check, so that callers use the sRGB colour written beside them.
class VyrPrtColorProfileManager : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrtColorProfileManager)
public:
  /// Profile files larger than this (16 MiB) are refused before reading.
  static constexpr std::uint64_t kMaxProfileBytes = std::uint64_t{16} << 20;
  /// The bytes of a profile file, shared by every manager that declares it.
  using ProfileBytes = std::shared_ptr<const std::vector<unsigned char>>;
  /// Gives the bytes of the profile at a declared location (null, after its
  /// own failed check, when there are none).
  using ProfileReader = std::function<ProfileBytes(const std::string& iLocation)>;

  VyrPrtColorProfileManager();
  ~VyrPrtColorProfileManager() override;
  VyrPrtColorProfileManager(const VyrPrtColorProfileManager&) = delete;
  VyrPrtColorProfileManager& operator=(const VyrPrtColorProfileManager&) = delete;

  /// Where the bytes of a declared profile come from. Default: the file at
  /// the location, a relative one taken from the document's folder, of at
  /// most kMaxProfileBytes.
  void SetProfileReader(ProfileReader iReader) { _reader = std::move(iReader); }
  /// The default reader's work: the profile file at iLocation for the
  /// document at iDocumentPath, read without restriction.
  static ProfileBytes ReadProfileFile(const std::string& iLocation, const VyrUnicodeString& iDocumentPath);

  /// Declares profile iName found at iLocation: a file path, a relative one
  /// taken from the folder of iDocumentPath (the document's own path). The
  /// first declaration of a name is kept. Answers 0 on success, negative
  /// after a failed check.
  virtual int AddColorProfile(const VyrUnicodeString& iName, const VyrUnicodeString& iLocation,
                              const VyrUnicodeString& iDocumentPath);
  /// Converts the components (0 to 1 each, one per channel of the profile;
  /// values outside are clamped) in profile iName to sRGB bytes (0..255).
  /// Answers 0 on success, negative for an unknown name or a wrong count.
  virtual int GetColorInsRGB(const VyrUnicodeString& iName, const std::vector<float>& iComponents,
                             unsigned& oRed, unsigned& oGreen, unsigned& oBlue);

private:
  struct Profile;
  struct Engine;
  const Profile* Find(std::string_view iName) const;

  std::unique_ptr<Engine> _engine;
  std::vector<std::unique_ptr<Profile>> _profiles;
  ProfileReader _reader;
};

class VyrReadOnlyFile;
/// The bytes of an open profile file: null after a failed check when it is
/// empty, larger than kMaxProfileBytes or cannot be read.
VyrPrtColorProfileManager::ProfileBytes VyrReadOpenProfile(const VyrReadOnlyFile& iFile);
