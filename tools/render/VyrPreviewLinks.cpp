#include "VyrPreviewLinks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

#include "VyrPreviewGeometry.h"
#include "VyrPreviewRenderer.h"

namespace {

// A text as a quoted value of a cairo tag attribute.
std::string QuotedValue(std::string_view iText) {
  std::string quoted = "'";
  for (char c : iText) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string Number(double iValue) { return VyrUnicodeString::FormatDouble(iValue).Str(); }

// The walk over the drawn elements, with the bounds the drawing keeps.
struct LinkWalk {
  cairo_t* pCairo = nullptr;
  // Identifiers that links name, and those already given a destination.
  std::unordered_set<std::string> targets;
  std::unordered_set<std::string> placed;
  long visited = 0;
};

// Visits every drawn element in its father's user space, as the drawing
// does; definitions and hidden subtrees are passed over.
template <class Visit>
void Walk(LinkWalk& ioWalk, const VyrPrtGraphicPrimitiveElt& iElement, int iDepth, Visit&& iVisit) {
  if (iDepth > kVyrPreviewMaxDepth || ioWalk.visited >= kVyrPreviewMaxElements) return;
  ++ioWalk.visited;
  const std::string_view name = iElement.ClassName();
  if (name == "VyrPrtDefsElt" || name == "VyrPrtUnusedEffectsElt") return;
  if (iElement.GetVisibility() == 0 || iElement.GetOpacity() == 0) return;
  iVisit(iElement);
  const auto* container = VyrDynamicCast<VyrPrtNodeTreeElt>(&iElement);
  if (!container) return;
  cairo_save(ioWalk.pCairo);
  if (VyrPreviewTransform(ioWalk.pCairo, VyrPreviewToCairo(iElement.GetTransformAttributes().GetMatrix())))
    for (const auto& child : container->GetChildArray())
      if (child) Walk(ioWalk, *child, iDepth + 1, iVisit);
  cairo_restore(ioWalk.pCairo);
}

const VyrPrintLinkURI* LinkOf(const VyrPrtGraphicPrimitiveElt& iElement) {
  const auto* group = VyrDynamicCast<VyrPrtGroupElt>(&iElement);
  if (!group || !group->GetGroupAttributes().HasLinkURI()) return nullptr;
  return &group->GetGroupAttributes().GetLinkURI();
}

// The element's bounding box on the device, as "x y width height"; false
// when it has no geometry or the box is not finite.
bool DeviceBox(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement, double oBox[4]) {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  if (VyrPrintModelBoundingBoxComputer::Compute(&iElement, xMin, xMax, yMin, yMax) < 0) return false;
  double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  for (double x : {xMin, xMax}) {
    for (double y : {yMin, yMax}) {
      double deviceX = x, deviceY = y;
      cairo_user_to_device(iopCairo, &deviceX, &deviceY);
      left = std::min(left, deviceX), right = std::max(right, deviceX);
      top = std::min(top, deviceY), bottom = std::max(bottom, deviceY);
    }
  }
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) return false;
  oBox[0] = left, oBox[1] = top, oBox[2] = right - left, oBox[3] = bottom - top;
  return true;
}

// Writes one tag with its attributes in device space, where the box is.
void WriteTag(cairo_t* iopCairo, const char* ipTag, const std::string& iAttributes) {
  cairo_save(iopCairo);
  cairo_identity_matrix(iopCairo);
  cairo_tag_begin(iopCairo, ipTag, iAttributes.c_str());
  cairo_tag_end(iopCairo, ipTag);
  cairo_restore(iopCairo);
}

void WriteLink(LinkWalk& ioWalk, const VyrPrtGraphicPrimitiveElt& iElement, const VyrPrintLinkURI& iLink) {
  std::string target;
  if (!iLink.GetBaseURL().IsEmpty())
    target = "uri=" + QuotedValue(iLink.GetBaseURL().View());
  else if (!iLink.GetElementId().IsEmpty())
    target = "dest=" + QuotedValue(iLink.GetElementId().View());
  double box[4];
  if (target.empty() || !DeviceBox(ioWalk.pCairo, iElement, box)) return;
  WriteTag(ioWalk.pCairo, CAIRO_TAG_LINK,
           target + " rect=[" + Number(box[0]) + " " + Number(box[1]) + " " + Number(box[2]) + " " + Number(box[3]) +
               "]");
}

void WriteDestination(LinkWalk& ioWalk, const VyrPrtGraphicPrimitiveElt& iElement) {
  const std::string& id = iElement.GetID().Str();
  double box[4];
  if (id.empty() || !ioWalk.targets.count(id) || ioWalk.placed.count(id) || !DeviceBox(ioWalk.pCairo, iElement, box))
    return;
  ioWalk.placed.insert(id);
  WriteTag(ioWalk.pCairo, CAIRO_TAG_DEST, "name=" + QuotedValue(id) + " x=" + Number(box[0]) + " y=" + Number(box[1]));
}

}  // namespace

void VyrPreviewWriteLinks(cairo_t* iopCairo, const VyrPrtImageElt& iRoot) {
  // Only PDF surfaces keep links; other targets would walk for nothing.
  if (!iopCairo || cairo_surface_get_type(cairo_get_target(iopCairo)) != CAIRO_SURFACE_TYPE_PDF) return;
  LinkWalk walk;
  walk.pCairo = iopCairo;
  bool anyLink = false;
  Walk(walk, iRoot, 0, [&](const VyrPrtGraphicPrimitiveElt& iElement) {
    const VyrPrintLinkURI* pLink = LinkOf(iElement);
    if (!pLink) return;
    anyLink = true;
    if (pLink->GetBaseURL().IsEmpty() && !pLink->GetElementId().IsEmpty())
      walk.targets.insert(pLink->GetElementId().Str());
  });
  if (!anyLink) return;
  walk.visited = 0;
  Walk(walk, iRoot, 0, [&](const VyrPrtGraphicPrimitiveElt& iElement) {
    if (const VyrPrintLinkURI* pLink = LinkOf(iElement)) WriteLink(walk, iElement, *pLink);
    if (!walk.targets.empty()) WriteDestination(walk, iElement);
  });
}
