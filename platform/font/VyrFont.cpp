/*
 * Routes the static font calls to whichever service is installed and adds the style matching that
 * picks among a service's faces. A call fetches the current service, checks its arguments, and
 * asks that service for a name, a number or a font, whose face values then fill the outputs. The
 * installed service and its generation count are atomics shared by all threads. Style matching
 * reduces each face to one distance number and remembers its choices under a lock, keyed by the
 * generation so that a replaced service's fonts are not handed out.
 */
#include "VyrFont.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "../core/VyrCheck.h"
#include "VyrFontconfigService.h"

namespace {
std::atomic<VyrFontService*> gInstalledService{nullptr};
std::atomic<unsigned> gServiceGeneration{0};

// The font a number names, reporting a number the service does not know.
VyrFont* FontOfNumber(int iFontNumber) {
  VyrFont* pFont = VyrFontService::GetFontService().GetFontByNumber(iFontNumber);
  // Null can also mean a font that could not be loaded, so callers must test the result before
  // they write any output.
  VYR_CHECK(pFont);
  return pFont;
}
}  // namespace

// ListFonts keys its name table with this result in lower case, so a name given out here finds its
// font again.
std::string VyrFontFace::GetName() const {
  std::string name = fullName;
  if (name.empty()) name = style.empty() ? family : family + " " + style;
  return IsOutline() ? name : name + ".font";
}

VyrFontService& VyrFontService::GetFontService() {
  // The acquire load pairs with the exchange in SetFontService, so a thread that sees a new
  // service also sees what was written to it before it was installed.
  if (VyrFontService* pService = gInstalledService.load(std::memory_order_acquire)) return *pService;
  return VyrGetFontconfigService();
}

VyrFontService* VyrFontService::SetFontService(VyrFontService* ipService) {
  // The pointer is swapped before the count goes up, so a thread that reads the new generation
  // also finds the new service.
  VyrFontService* pPrevious = gInstalledService.exchange(ipService, std::memory_order_acq_rel);
  gServiceGeneration.fetch_add(1, std::memory_order_acq_rel);
  return pPrevious;
}

unsigned VyrFontService::GetServiceGeneration() { return gServiceGeneration.load(std::memory_order_acquire); }

int VyrFont::sGetFontCount() { return VyrFontService::GetFontService().GetFontCount(); }

VyrString VyrFont::sGetFontName(int iFontNumber) {
  VyrFontService& service = VyrFontService::GetFontService();
  if (!VYR_CHECK(iFontNumber >= 1 && iFontNumber <= service.GetFontCount())) return {};
  return service.GetFontName(iFontNumber);
}

VyrFont* VyrFont::sGetFont(const VyrString& iName, std::uint32_t iSize, bool iSubstitute) {
  if (iName.IsEmpty()) return nullptr;
  return VyrFontService::GetFontService().GetFont(iName, iSize, iSubstitute);
}

int VyrFont::sGetFontGeneralInformation(int iFontNumber, VyrUnicodeString& oName, int& oKind,
                                        VyrUnicodeString& oFilePath) {
  const VyrFont* pFont = FontOfNumber(iFontNumber);
  if (!pFont) return 0;
  const VyrFontFace& face = pFont->GetFace();
  // This name is built from the family alone, unlike GetName, which prefers the full name.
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
  // Both tests come before the first assignment, which is what keeps the outputs untouched on a 0
  // answer.
  if (!pFont || !VYR_CHECK(pFont->GetFace().IsOutline())) return 0;
  const VyrFontFace& face = pFont->GetFace();
  // This name falls back to family and style when the font has no full name, while oFullName below
  // is then empty.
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
  if (!VYR_CHECK(ioprFont)) return -1;
  return VyrFontService::GetFontService().CheckFontForVersion(ioprFont, iVersion);
}

int VyrWeightClassOfTextWeight(int iWeight) {
  switch (iWeight) {
    case 25: return 300;
    case 27: return 700;
    case 28: return 900;
    default: return 400;
  }
}

VyrFontSlant VyrSlantOfTextStyle(int iStyle) {
  return iStyle == 29 ? VyrFontSlant::Italic : iStyle == 30 ? VyrFontSlant::Oblique : VyrFontSlant::Roman;
}

namespace {

// Only iText is lowered, so iWord must be given in lower case. The match is a substring:
// "condensed" is also found in "SemiCondensed".
bool HasWord(std::string_view iText, std::string_view iWord) {
  std::string lowered(iText);
  for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lowered.find(iWord) != std::string::npos;
}

// Whether the face's style names a width other than the normal one.
bool IsNarrowedOrWidened(const VyrFontFace& iFace) {
  for (std::string_view word : {"condensed", "narrow", "compressed", "expanded", "extended", "wide"})
    if (HasWord(iFace.style, word)) return true;
  return false;
}

// How far a face is from what is asked, as CSS font matching orders the
// candidates: the width first (texts ask for the normal one), then the
// slant, then the weight.
int Distance(const VyrFontFace& iFace, int iWeight, VyrFontSlant iSlant) {
  // The steps are far enough apart that a lesser criterion cannot outweigh a greater one: with
  // weights up to 1000 the weight cost is at most 3000, below the smallest slant step of 10000,
  // and slant and weight together stay below 40000.
  const int stretchCost = IsNarrowedOrWidened(iFace) ? 40000 : 0;
  const VyrFontSlant slant = VyrSlantOfFace(iFace);
  const int slantCost = slant == iSlant ? 0 : (slant == VyrFontSlant::Roman || iSlant == VyrFontSlant::Roman) ? 20000 : 10000;
  const int weight = iFace.weight;
  int weightCost = 0;
  // For an asked weight of 400, a face of 500 costs 100, one of 300 costs 1100 and one of 600
  // costs 2600, so they are preferred in that order.
  if (iWeight >= 400 && iWeight <= 500) {
    if (weight >= iWeight && weight <= 500) weightCost = weight - iWeight;
    else if (weight < iWeight) weightCost = 1000 + iWeight - weight;
    else weightCost = 2000 + weight;
  } else if (iWeight < 400) {
    weightCost = weight <= iWeight ? iWeight - weight : 1000 + weight - iWeight;
  } else {
    weightCost = weight >= iWeight ? weight - iWeight : 1000 + iWeight - weight;
  }
  return stretchCost + slantCost + weightCost;
}

}  // namespace

// Only the style text is read, and italic is tested first, so a style naming both counts as italic
// and one naming neither as roman.
VyrFontSlant VyrSlantOfFace(const VyrFontFace& iFace) {
  if (HasWord(iFace.style, "italic")) return VyrFontSlant::Italic;
  if (HasWord(iFace.style, "oblique")) return VyrFontSlant::Oblique;
  return VyrFontSlant::Roman;
}

VyrFont* VyrFindStyledFace(VyrFont& iFont, int iWeightClass, VyrFontSlant iSlant) {
  static std::mutex sLock;
  // Allocated once and not destroyed, so calls made while the process shuts down still find it.
  static auto* pChosen = new std::map<std::tuple<unsigned, const VyrFont*, int, VyrFontSlant>, VyrFont*>();
  // Bounded: a process that meets endless fonts forgets what it chose.
  constexpr std::size_t kMaxRemembered = 8192;
  VyrFontService& service = VyrFontService::GetFontService();
  const unsigned generation = VyrFontService::GetServiceGeneration();
  std::lock_guard<std::mutex> guard(sLock);
  // Clearing has to come before the insertion, since it would invalidate the entry that the search
  // below writes to.
  if (pChosen->size() >= kMaxRemembered) pChosen->clear();
  auto [entry, isNew] = pChosen->try_emplace({generation, &iFont, iWeightClass, iSlant}, &iFont);
  if (!isNew) return entry->second;
  // The search starts from iFont's own distance and needs a strictly smaller one to change the
  // choice, so ties keep the earlier face. Distance 0 cannot be beaten and ends the loop. For
  // weight 700 italic, a 400 italic face costs 1300 and a 700 oblique one 10000, so the italic
  // wins.
  int best = Distance(iFont.GetFace(), iWeightClass, iSlant);
  const int count = service.GetFontCount();
  for (int number = 1; number <= count && best > 0; ++number) {
    VyrFont* pCandidate = service.GetFontByNumber(number);
    if (!pCandidate || VyrUnicodeString::Compare(pCandidate->GetFamily(), iFont.GetFamily()) == 0) continue;
    if (const int distance = Distance(pCandidate->GetFace(), iWeightClass, iSlant); distance < best) {
      best = distance;
      entry->second = pCandidate;
    }
  }
  return entry->second;
}
