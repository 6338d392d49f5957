#pragma once
// The host font service: fonts by name, their count, names and general
// information, and the choice of a font variant for a font version.
//
// The static calls of VyrFont and VyrOutlineFont forward to one replaceable
// service object (VyrFontService). By default that is the fontconfig and
// FreeType service, made on first use and kept for the life of the process;
// a host or a test installs its own with VyrFontService::SetFontService.
// Font objects belong to the service that made them; text bundles only point
// at them.

#include <cstdint>
#include <string>
#include <string_view>

#include "../core/VyrUnicodeString.h"

/// Everything the service knows of one font face, as plain values. Text is
/// UTF-8.
struct VyrFontFace {
  static constexpr std::uint16_t kKindNamed = 0;      ///< a non-outline (bitmap) font
  static constexpr std::uint16_t kKindTrueType = 1;   ///< outline, TrueType glyphs
  static constexpr std::uint16_t kKindPostScript = 2; ///< outline, CFF glyphs (OpenType)
  static constexpr std::uint16_t kKindType1 = 4;      ///< outline, Type 1

  std::uint16_t kind = kKindTrueType;
  std::uint16_t number = 0;  ///< 1 to the font count; 0 for a font the service did not number
  std::string filePath{};      ///< the font file, for loaders such as cairo-ft
  int faceIndex = 0;         ///< the face in the file, named-instance bits included
  std::string family{};        ///< e.g. "DejaVu Sans"
  std::string style{};         ///< e.g. "Bold Oblique"
  std::string fullName{};      ///< e.g. "DejaVu Sans Bold Oblique"; may be empty
  std::string postScriptName{};  ///< e.g. "DejaVuSans-BoldOblique"; may be empty
  int weight = 400;          ///< OpenType weight class, 1 to 1000
  int unitsPerEm = 0;        ///< design units per em; 0 when unknown
  float revision = 0.0f;     ///< the font's own revision number, e.g. 2.37

  bool IsOutline() const { return kind != kKindNamed; }
  /// The name sGetFontName gives: the full name (else family and style),
  /// with ".font" appended for a non-outline font.
  std::string GetName() const;
};

/// One font of the host font service. The service makes it once and keeps
/// it for its own life; callers hold plain pointers.
class VyrFont {
public:
  /// The size sGetFont is called with when any size will do (all bits set).
  static constexpr std::uint32_t kAnySize = 0xFFFFFFFFu;

  /// Number of fonts the service knows; fonts are numbered 1 to this count.
  static int sGetFontCount();
  /// Name of font iFontNumber (its full name; a non-outline font's name ends
  /// in ".font"), or "" for a number out of range (a reported check).
  static VyrString sGetFontName(int iFontNumber);
  /// The font a name resolves to, or null. The name may be a font's name as
  /// sGetFontName gives it, a font file's name ("DejaVuSans.ttf",
  /// "times.ttf") or a family name ("DejaVu Sans", "serif"); docs/fonts.md
  /// says how each resolves. iSize is a pixel size preference for bitmap
  /// fonts (kAnySize: none); with iSubstitute false only installed names,
  /// files and families count, no alias or generic stand-in.
  static VyrFont* sGetFont(const VyrString& iName, std::uint32_t iSize = kAnySize,
                           bool iSubstitute = true);
  /// General information of font iFontNumber: its name (the family, with
  /// ".font" appended for a non-outline font), its kind code and its file.
  /// Answers 1, or 0 with the outputs untouched for an unknown number.
  static int sGetFontGeneralInformation(int iFontNumber, VyrUnicodeString& oName, int& oKind,
                                        VyrUnicodeString& oFilePath);

  explicit VyrFont(VyrFontFace iFace) : _face(std::move(iFace)) {}
  virtual ~VyrFont() = default;
  VyrFont(const VyrFont&) = delete;
  VyrFont& operator=(const VyrFont&) = delete;

  /// 0 for a non-outline font, 1, 2 or 4 for outline fonts (VyrFontFace).
  std::uint16_t GetKind() const { return _face.kind; }
  /// The number the information calls take.
  std::uint16_t GetFontNumber() const { return _face.number; }
  const std::string& GetFilePath() const { return _face.filePath; }
  int GetFaceIndex() const { return _face.faceIndex; }
  const std::string& GetFamily() const { return _face.family; }
  const std::string& GetStyle() const { return _face.style; }
  const VyrFontFace& GetFace() const { return _face; }

private:
  VyrFontFace _face;
};

/// An outline font (kinds 1, 2 and 4) and the information call for it.
class VyrOutlineFont : public VyrFont {
public:
  using VyrFont::VyrFont;

  /// The outline information of font iFontNumber, in this order: name,
  /// style, weight class, face index, family, units per em, revision, file,
  /// full name, PostScript name. Answers 1, or 0 with the outputs untouched
  /// for an unknown number or a font that is not an outline font.
  static int sGetFontOtherGeneralInformation(int iFontNumber, VyrUnicodeString& oName,
                                             VyrUnicodeString& oStyle, int& oWeight,
                                             int& oFaceIndex, VyrUnicodeString& oFamily,
                                             int& oUnitsPerEm, float& oRevision,
                                             VyrUnicodeString& oFilePath,
                                             VyrUnicodeString& oFullName,
                                             VyrUnicodeString& oPostScriptName);
};

/// Replaces ioprFont by the variant of the same family and style that suits
/// iVersion, when there is one. Answers 1 when it replaced the font, 0 when
/// the font given suits (version 0 always does), negative for a null font.
/// A status >= 0 means ioprFont is the one to use.
int VyrFontCheckFontForVersion(VyrFont*& ioprFont, int iVersion);

/// The slant a face has or is asked for.
enum class VyrFontSlant { Roman, Italic, Oblique };

/// The weight class (OpenType's 100 to 900) of a text bundle's weight code:
/// 25 light 300, 27 bold 700, 28 heavy 900, any other 400.
int VyrWeightClassOfTextWeight(int iWeight);
/// The slant of a text bundle's style code: 29 italic, 30 oblique, any
/// other roman.
VyrFontSlant VyrSlantOfTextStyle(int iStyle);
/// The slant a face's style name says ("Bold Italic", "Oblique").
VyrFontSlant VyrSlantOfFace(const VyrFontFace& iFace);

/// The face of iFont's family, among the fonts of the installed service,
/// that CSS font matching chooses for the weight class and slant: a face
/// of the normal width first (one whose style says "Condensed", "Narrow",
/// "Expanded" and the like comes last), then the slant (italic and oblique stand in for each other before roman),
/// then the weight (for 400 and 500 the weights up to 500 first, then the
/// lighter ones; below 400 the lighter ones first; above 500 the heavier
/// ones first). The first face of the family in number order wins a tie,
/// and iFont when no face is closer. Remembered per service; safe to call
/// from any thread.
VyrFont* VyrFindStyledFace(VyrFont& iFont, int iWeightClass, VyrFontSlant iSlant);

/// The source of fonts behind the static calls. A host with fonts of its
/// own implements it and installs it with SetFontService; it keeps ownership
/// and keeps it alive while it is installed and its fonts are in use.
class VyrFontService {
public:
  virtual ~VyrFontService() = default;

  virtual int GetFontCount() = 0;
  /// "" for a number out of range.
  virtual VyrString GetFontName(int iFontNumber) = 0;
  /// Null when the name resolves to nothing.
  virtual VyrFont* GetFont(const VyrString& iName, std::uint32_t iSize, bool iSubstitute) = 0;
  /// Null for a number out of range or a font that cannot be loaded.
  virtual VyrFont* GetFontByNumber(int iFontNumber) = 0;
  /// As VyrFontCheckFontForVersion, for a non-null font.
  virtual int CheckFontForVersion(VyrFont*& ioprFont, int iVersion) = 0;
  /// How far a string of valid UTF-8 moves the pen in iFont at the font
  /// size iSize (user units): the sum of its glyphs' unhinted advances, no
  /// kerning. Negative when the service cannot measure; by default it
  /// cannot.
  virtual double MeasureAdvance(const VyrFont& iFont, std::string_view iUtf8, double iSize) {
    (void)iFont, (void)iUtf8, (void)iSize;
    return -1.0;
  }

  /// The installed service, or the fontconfig one when none is installed
  /// (made on first use, thread-safe, once per process).
  static VyrFontService& GetFontService();
  /// Installs ipService (not owned; null puts the fontconfig one back) and
  /// answers the one installed before (null when that was the default).
  static VyrFontService* SetFontService(VyrFontService* ipService);
  /// A number that changes each time SetFontService is called, so that
  /// answers remembered from one service are not given for another. A host
  /// whose service starts to know other fonts installs it again.
  static unsigned GetServiceGeneration();
};

/// A service that knows no fonts: every name resolves to nothing. For hosts
/// that give documents no fonts.
class VyrNullFontService : public VyrFontService {
public:
  int GetFontCount() override { return 0; }
  VyrString GetFontName(int) override { return {}; }
  VyrFont* GetFont(const VyrString&, std::uint32_t, bool) override { return nullptr; }
  VyrFont* GetFontByNumber(int) override { return nullptr; }
  int CheckFontForVersion(VyrFont*&, int) override { return 0; }
};
