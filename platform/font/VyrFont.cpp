/*
 * Answers font queries by forwarding them to one process-wide service, held in an atomic pointer
 * where null stands for the fontconfig default. Queries by number fetch the font from that service
 * and copy fields of its face into the outputs.
 */
#include "VyrFont.h"

#include <atomic>

#include "../core/VyrCheck.h"
#include "VyrFontconfigService.h"

namespace {
std::atomic<VyrFontService*> gInstalledService{nullptr};
std::atomic<unsigned> gServiceGeneration{0};

// The font a number names, reporting a number the service does not know.
VyrFont* FontOfNumber(int iFontNumber) {
  VyrFont* pFont = VyrFontService::GetFontService().GetFontByNumber(iFontNumber);
  VYR_CHECK(pFont);
  return pFont;
}
}  // namespace

std::string VyrFontFace::GetName() const {
  std::string name = fullName;
  // Without a full name, family "DejaVu Sans" and style "Bold" give "DejaVu Sans Bold"; a
  // non-outline face then gets "DejaVu Sans Bold.font".
  if (name.empty()) name = style.empty() ? family : family + " " + style;
  return IsOutline() ? name : name + ".font";
}

VyrFontService& VyrFontService::GetFontService() {
  if (VyrFontService* pService = gInstalledService.load(std::memory_order_acquire)) return *pService;
  return VyrGetFontconfigService();
}

VyrFontService* VyrFontService::SetFontService(VyrFontService* ipService) {
  VyrFontService* pPrevious = gInstalledService.exchange(ipService, std::memory_order_acq_rel);
  // Raised after the pointer is swapped, so a thread that reads the new number also finds the new
  // service, or a later one.
  gServiceGeneration.fetch_add(1, std::memory_order_acq_rel);
  return pPrevious;
}

unsigned VyrFontService::GetServiceGeneration() { return gServiceGeneration.load(std::memory_order_acquire); }

int VyrFont::sGetFontCount() { return VyrFontService::GetFontService().GetFontCount(); }

VyrString VyrFont::sGetFontName(int iFontNumber) {
  VyrFontService& service = VyrFontService::GetFontService();
  // With 3 fonts, 0 and 4 are both refused here, before the service is asked for a name.
  if (!VYR_CHECK(iFontNumber >= 1 && iFontNumber <= service.GetFontCount())) return {};
  return service.GetFontName(iFontNumber);
}

VyrFont* VyrFont::sGetFont(const VyrString& iName, std::uint32_t iSize, bool iSubstitute) {
  // An empty name ends here, so it does not cause the default service to be made.
  if (iName.IsEmpty()) return nullptr;
  return VyrFontService::GetFontService().GetFont(iName, iSize, iSubstitute);
}

int VyrFont::sGetFontGeneralInformation(int iFontNumber, VyrUnicodeString& oName, int& oKind,
                                        VyrUnicodeString& oFilePath) {
  const VyrFont* pFont = FontOfNumber(iFontNumber);
  if (!pFont) return 0;
  const VyrFontFace& face = pFont->GetFace();
  // Built from the family alone, so it can differ from GetName, which prefers the full name.
  oName = face.IsOutline() ? face.family : face.family + ".font";
  oKind = face.kind;
  oFilePath = face.filePath;
  return 1;
}

int VyrOutlineFont::sGetFontOtherGeneralInformation(
    int iFontNumber, VyrUnicodeString& oName, VyrUnicodeString& oStyle, int& oWeight,
    int& oFaceIndex, VyrUnicodeString& oFamily, int& oUnitsPerEm, float& oRevision,
    VyrUnicodeString& oFilePath, VyrUnicodeString& oFullName, VyrUnicodeString& oPostScriptName) {
  const VyrFont* pFont = FontOfNumber(iFontNumber);
  // Both tests come before the first output is written, which keeps the outputs untouched on 0. A
  // null font skips the second check, as FontOfNumber has already reported it.
  if (!pFont || !VYR_CHECK(pFont->GetFace().IsOutline())) return 0;
  const VyrFontFace& face = pFont->GetFace();
  oName = face.GetName();
  oStyle = face.style;
  oWeight = face.weight;
  oFaceIndex = face.faceIndex;
  oFamily = face.family;
  oUnitsPerEm = face.unitsPerEm;
  oRevision = face.revision;
  oFilePath = face.filePath;
  oFullName = face.fullName;
  oPostScriptName = face.postScriptName;
  return 1;
}

int VyrFontCheckFontForVersion(VyrFont*& ioprFont, int iVersion) {
  // The service's own method expects a non-null font, so null is answered here.
  if (!VYR_CHECK(ioprFont)) return -1;
  return VyrFontService::GetFontService().CheckFontForVersion(ioprFont, iVersion);
}
