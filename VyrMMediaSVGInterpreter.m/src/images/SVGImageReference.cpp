// The image reference step: where the pixels of a bitmap image come from,
// in order: the file the name leads to (see SVGOpenResource), a data URL.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "core/SVGBudget.h"
#include "core/SVGParserContext.h"
#include "core/VyrBase64.h"
#include "core/VyrCheck.h"
#include "image/VyrPixelImage.h"
#include "images/SVGDocumentResources.h"
#include "images/SVGHrefIri.h"
#include "images/SVGImages.h"
#include "images/SVGResourcePolicy.h"
#include "model/VyrPrintModel.h"
#include "system/VyrFileSystem.h"

namespace {

using ImageReader = VyrPixelImage* (*)(const unsigned char*, std::size_t, int, std::uint64_t, std::uint64_t*);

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

// Runs one reader within the document's image work, charging what it did
// whether or not it gave an image. Once the work is spent nothing more is
// decoded (its check was told by the reader that met it).
template <typename Decode>
VyrSmartPtr<VyrPixelImage> DecodeWithinWork(SVGParserContext& ioContext, Decode iDecode) {
  SVGDocumentResources& resources = SVGResourcesOf(ioContext);
  const std::uint64_t limit = ioContext.budget->limits.maxImageWork;
  if (resources.imageWorkSpent) return {};
  std::uint64_t left = resources.imageWork < limit ? limit - resources.imageWork : 0;
  const std::uint64_t before = left;
  VyrSmartPtr<VyrPixelImage> sImage = VyrSmartPtr<VyrPixelImage>::Adopt(iDecode(PixelsAllowed(ioContext), &left));
  resources.imageWork += before - left;
  if (left == 0 && !sImage) resources.imageWorkSpent = true;
  // The pixels kept are charged once, however many references share them.
  if (sImage && !ChargePixels(ioContext, sImage.Get())) sImage.Reset();
  return sImage;
}

// The file a reference names, read once through the resource policy and
// decoded once for the document (by the file's identity). Answers false
// when no file is allowed there (ioRefused says whether the policy refused
// it); a file that does not decode has been reported by its reader.
bool LoadFile(SVGParserContext& ioContext, const std::string& iHref, VyrPrtBitmapImageElt& ioBitmap,
              bool& ioRefused) {
  VyrReadOnlyFile file;
  switch (SVGOpenResource(ioContext.resourcePolicy, ioContext.currentPath, iHref, file)) {
    case SVGResourceStatus::Opened: break;
    case SVGResourceStatus::Refused: ioRefused = true; return false;
    case SVGResourceStatus::Missing: return false;
  }
  auto [entry, added] = SVGResourcesOf(ioContext).fileImages.try_emplace({file.Device(), file.Inode(), file.Size()});
  if (added) {
    std::string bytes;
    if (VYR_CHECK(file.ReadAll(VyrPixelImage::kMaxFileBytes, bytes)))
      entry->second = DecodeWithinWork(ioContext, [&](std::uint64_t iMaxPixels, std::uint64_t* iopWork) {
        return ReadMemoryPixelImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), iMaxPixels,
                                    iopWork);
      });
  }
  if (entry->second) ioBitmap.SetPixelImage(entry->second.Get());
  return true;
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

// The four-byte copy of a data URL's image, decoded once for the document
// (by its base64 text); null when it does not decode.
VyrSmartPtr<VyrPixelImage> DecodedDataUrl(SVGParserContext& ioContext, const DataUrlPrefix& iPrefix,
                                          std::string iBase64) {
  auto [entry, added] = SVGResourcesOf(ioContext).dataImages.try_emplace(std::move(iBase64));
  if (!added) return entry->second;
  std::size_t byteCount = 0;
  std::unique_ptr<unsigned char[]> bytes(VyrBase64::Decode(entry->first.data(), entry->first.size(), byteCount));
  if (!VYR_CHECK(bytes)) return {};
  entry->second = DecodeWithinWork(ioContext, [&](std::uint64_t iMaxPixels, std::uint64_t* iopWork) -> VyrPixelImage* {
    VyrSmartPtr<VyrPixelImage> sImage =
        VyrSmartPtr<VyrPixelImage>::Adopt(iPrefix.reader(bytes.get(), byteCount, 0, iMaxPixels, iopWork));
    VyrPixelImage* pCopy = sImage ? sImage->CreateConvertedCopy() : nullptr;
    if (pCopy) pCopy->SetFormat(VyrPixelImage::kFormatRGBA);
    return pCopy;
  });
  return entry->second;
}

// A data URL of one of the known prefixes. False when iHref is none.
bool LoadDataUrl(SVGParserContext& ioContext, std::string_view iHref, VyrPrtBitmapImageElt& ioBitmap) {
  const DataUrlPrefix* pPrefix = PrefixOf(iHref);
  if (!pPrefix) return false;
  VyrSmartPtr<VyrPixelImage> sImage =
      DecodedDataUrl(ioContext, *pPrefix, WithoutBlanks(iHref.substr(pPrefix->prefix.size())));
  if (!sImage) return true;
  const unsigned char fillOpacity = ioContext.currentFill.GetFillOpacity();
  if (fillOpacity != 255 && sImage->GetPixels()) {
    // Shared pixels stay as decoded: a reference under a fill opacity gets
    // its own scaled copy, charged as such.
    VyrSmartPtr<VyrPixelImage> sScaled = VyrSmartPtr<VyrPixelImage>::Adopt(sImage->CreateConvertedCopy());
    if (!sScaled || !ChargePixels(ioContext, sScaled.Get())) return true;
    ScaleOpacity(*sScaled, fillOpacity);
    sImage = sScaled;
  }
  ioBitmap.SetPixelImage(sImage.Get());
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
  std::string name;
  bool refused = false;
  if (SVGFileNameOfHref(href, name) && LoadFile(ioContext, name, *pBitmap, refused)) return;
  if (LoadDataUrl(ioContext, href, *pBitmap)) return;
  if (refused) VYR_REPORT(kSVGResourcePolicyCheck);
}
