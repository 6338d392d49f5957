#pragma once
// The default host font service, over fontconfig and FreeType.

#include <memory>
#include <string>

#include "VyrFont.h"

/// The fonts fontconfig lists, numbered in its order (at most 65,535, the
/// numbers being 16-bit), each loaded with FreeType the first time it is
/// asked for and kept, one object per file and face index, for the life of
/// the service. Names resolve as docs/fonts.md tells. Safe to call from
/// several threads.
class VyrFontconfigService : public VyrFontService {
public:
  VyrFontconfigService();
  ~VyrFontconfigService() override;
  VyrFontconfigService(const VyrFontconfigService&) = delete;
  VyrFontconfigService& operator=(const VyrFontconfigService&) = delete;

  int GetFontCount() override;
  VyrString GetFontName(int iFontNumber) override;
  VyrFont* GetFont(const VyrString& iName, std::uint32_t iSize, bool iSubstitute) override;
  VyrFont* GetFontByNumber(int iFontNumber) override;
  /// A version above 0 picks, among the fonts of the same family and style,
  /// one whose revision has that integer part (a version 2 picks 2.37).
  int CheckFontForVersion(VyrFont*& ioprFont, int iVersion) override;
  /// Measured with FreeType from the font's own file; each glyph's advance
  /// in design units is read once per font and kept, so any size costs the
  /// same. A font of another service, or a file FreeType cannot open,
  /// measures -1.
  double MeasureAdvance(const VyrFont& iFont, std::string_view iUtf8, double iSize) override;
  /// The font file and face fontconfig's fallback gives a character, for
  /// text of the weight class and slant: the first font of its order for
  /// sans-serif text that has the character. False when none has it.
  bool FindFallbackFace(char32_t iCodePoint, int iWeightClass, VyrFontSlant iSlant, std::string& oFilePath,
                        int& oFaceIndex);

private:
  struct Impl;
  std::unique_ptr<Impl> _pImpl;
};

/// The process's fontconfig service, made on the first call.
VyrFontconfigService& VyrGetFontconfigService();
