// The image reference step: where the pixels of a bitmap image come from,
// in order: the file as named, the file next to the document, a data URL.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"
#include "core/VyrBase64.h"
#include "core/VyrCheck.h"
#include "image/VyrPixelImage.h"
#include "images/SVGHrefIri.h"
#include "images/SVGImages.h"
#include "images/SVGResourcePolicy.h"
#include "model/VyrPrintModel.h"
#include "system/VyrFileSystem.h"

namespace {

using ImageReader = VyrPixelImage* (*)(const unsigned char*, std::size_t, int, std::uint64_t);

struct DataUrlPrefix {
  std::string_view prefix;
  ImageReader reader;
};

constexpr DataUrlPrefix kDataUrlPrefixes[] = {
    {"data:image/png;base64,", &ReadMemoryPNGPixelImage},
    {"data:image/jpg;base64,", &ReadMemoryJPEGPixelImage},
    {"data:image/jpeg;base64,", &ReadMemoryJPEGPixelImage},
    {"data:image/bmp;base64,", &ReadMemBMPPixelImage},
};

// An image and its copy may each take four bytes a pixel of the model.
constexpr std::uint64_t kModelBytesPerPixel = 8;

// The pixels one image may have: the host's limit, and what the document's
// model memory has left.
std::uint64_t PixelsAllowed(const SVGParserContext& iContext) {
  return std::min(iContext.budget->limits.maxImagePixels, SVGRemainingModelBytes(iContext) / kModelBytesPerPixel);
}

bool ChargePixels(SVGParserContext& ioContext, const VyrPixelImage* ipImage) {
  return !ipImage || ioContext.budget->Charge(SVGBudgetKind::ModelBytes, ipImage->GetByteCount());
}

std::string DocumentFolder(const SVGParserContext& iContext) {
  std::string folder, fileName;
  VyrSplitPath(std::string(iContext.currentPath.View()), folder, fileName);
  return folder;
}

bool IsReadableFile(const std::string& iPath) {
  VyrFileStatus status;
  return VyrFileStat(iPath.c_str(), &status, 0) >= 0 && _VyrFileAccess(iPath.c_str(), 0, 0) >= 0;
}

// Takes iPath when it names a readable file the policy allows; a file that
// exists but is refused sets ioRefused.
bool TakeFile(const SVGParserContext& iContext, const std::string& iPath, std::string& oPath, bool& ioRefused) {
  if (!IsReadableFile(iPath)) return false;
  if (!SVGResourcePolicyAllows(iContext.resourcePolicy, iContext.currentPath, iPath)) {
    ioRefused = true;
    return false;
  }
  oPath = iPath;
  return true;
}

// The file as named, then the same name next to the document.
bool FindFile(const SVGParserContext& iContext, const std::string& iHref, std::string& oPath, bool& ioRefused) {
  if (TakeFile(iContext, iHref, oPath, ioRefused)) return true;
  char* pJoined = nullptr;
  bool found = false;
  if (VyrMakePath(DocumentFolder(iContext).c_str(), iHref.c_str(), &pJoined) >= 0 && pJoined)
    found = TakeFile(iContext, pJoined, oPath, ioRefused);
  delete[] pJoined;
  return found;
}

void LoadFile(SVGParserContext& ioContext, const std::string& iPath, VyrPrtBitmapImageElt& ioBitmap) {
  VyrSmartPtr<VyrPixelImage> sImage =
      VyrSmartPtr<VyrPixelImage>::Adopt(VyrPixelImage::CreateFromFile(iPath.c_str(), 1, 0, PixelsAllowed(ioContext)));
  // A file that does not decode has been reported by its reader.
  if (!sImage) return;
  if (ChargePixels(ioContext, sImage.Get())) ioBitmap.SetPixelImage(sImage.Get());
}

const DataUrlPrefix* PrefixOf(std::string_view iHref) {
  for (const DataUrlPrefix& entry : kDataUrlPrefixes)
    if (iHref.substr(0, entry.prefix.size()) == entry.prefix) return &entry;
  return nullptr;
}

std::string WithoutBlanks(std::string_view iText) {
  std::string text;
  text.reserve(iText.size());
  for (char c : iText)
    if (c != '\n' && c != '\r' && c != '\t' && c != ' ') text += c;
  return text;
}

// Every pixel's opacity byte times the fill opacity, in single precision.
void ScaleOpacity(VyrPixelImage& ioImage, unsigned char iFillOpacity) {
  if (iFillOpacity == 255) return;
  unsigned char* pPixel = ioImage.GetPixels();
  const float factor = static_cast<float>(iFillOpacity) / 255.0f;
  const std::size_t count = std::size_t{ioImage.GetWidth()} * ioImage.GetHeight();
  for (std::size_t i = 0; i < count; ++i, pPixel += 4)
    pPixel[3] = static_cast<unsigned char>(static_cast<float>(pPixel[3]) * factor);
}

// A data URL of one of the known prefixes. False when iHref is none.
bool LoadDataUrl(SVGParserContext& ioContext, std::string_view iHref, VyrPrtBitmapImageElt& ioBitmap) {
  const DataUrlPrefix* pPrefix = PrefixOf(iHref);
  if (!pPrefix) return false;
  const std::string base64 = WithoutBlanks(iHref.substr(pPrefix->prefix.size()));
  std::size_t byteCount = 0;
  std::unique_ptr<unsigned char[]> bytes(VyrBase64::Decode(base64.data(), base64.size(), byteCount));
  if (!VYR_CHECK(bytes)) return true;
  VyrSmartPtr<VyrPixelImage> sImage =
      VyrSmartPtr<VyrPixelImage>::Adopt(pPrefix->reader(bytes.get(), byteCount, 0, PixelsAllowed(ioContext)));
  if (!sImage) return true;
  VyrSmartPtr<VyrPixelImage> sCopy = VyrSmartPtr<VyrPixelImage>::Adopt(sImage->CreateConvertedCopy());
  if (sCopy && sCopy->SetFormat(VyrPixelImage::kFormatRGBA) && sCopy->GetPixels())
    ScaleOpacity(*sCopy, ioContext.currentFill.GetFillOpacity());
  if (ChargePixels(ioContext, sCopy.Get())) ioBitmap.SetPixelImage(sCopy.Get());
  return true;
}

}  // namespace

void SVGImageReferenceStep(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                           VyrPrtGraphicPrimitiveElt* iopGPElt, const VyrUnicodeString& iHref) {
  if (!ispXMLElement) {
    VYR_REPORT("ispXMLElement");
    return;
  }
  if (!iopGPElt) {
    VYR_REPORT("iopGPElt");
    return;
  }
  auto* pBitmap = VyrDynamicCast<VyrPrtBitmapImageElt>(iopGPElt);
  if (!pBitmap || iHref.IsEmpty()) return;
  const std::string_view href = iHref.View();
  std::string name, path;
  bool refused = false;
  if (SVGFileNameOfHref(href, name) && FindFile(ioContext, name, path, refused)) {
    LoadFile(ioContext, path, *pBitmap);
    return;
  }
  if (LoadDataUrl(ioContext, href, *pBitmap)) return;
  if (refused) VYR_REPORT("the resource policy allows the file");
}
