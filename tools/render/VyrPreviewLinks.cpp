#include "VyrPreviewLinks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "VyrPreviewGeometry.h"
#include "VyrPreviewRenderer.h"

namespace {

// A box on the device, y down; empty until something is added.
struct DeviceBox {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

  bool IsEmpty() const { return !(left <= right && top <= bottom); }
  void Add(double iX, double iY) {
    left = std::min(left, iX), right = std::max(right, iX);
    top = std::min(top, iY), bottom = std::max(bottom, iY);
  }
  void Add(const DeviceBox& iOther) {
    if (iOther.IsEmpty()) return;
    Add(iOther.left, iOther.top);
    Add(iOther.right, iOther.bottom);
  }
  bool IsFinite() const {
    return std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom);
  }
};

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

// The walk over the drawn elements, within the bounds the drawing keeps.
struct LinkWalk {
  cairo_t* pCairo = nullptr;
  long visited = 0;
  // Identifiers that element-id links name.
  std::unordered_set<std::string> targets;
  // The box of the first drawn element with each identifier.
  std::unordered_map<std::string, DeviceBox> boxesById;
};

// The box of an element that holds no drawn children, in its father's user
// space, on the device.
DeviceBox LeafBox(cairo_t* iopCairo, const VyrPrtGraphicPrimitiveElt& iElement) {
  DeviceBox box;
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
  if (VyrPrintModelBoundingBoxComputer::Compute(&iElement, xMin, xMax, yMin, yMax) < 0) return box;
  for (double x : {xMin, xMax}) {
    for (double y : {yMin, yMax}) {
      double deviceX = x, deviceY = y;
      cairo_user_to_device(iopCairo, &deviceX, &deviceY);
      box.Add(deviceX, deviceY);
    }
  }
  return box;
}

// Writes one tag with its attributes in device space, where the boxes are.
void WriteTag(cairo_t* iopCairo, const char* ipTag, const std::string& iAttributes) {
  cairo_save(iopCairo);
  cairo_identity_matrix(iopCairo);
  cairo_tag_begin(iopCairo, ipTag, iAttributes.c_str());
  cairo_tag_end(iopCairo, ipTag);
  cairo_restore(iopCairo);
}

// A link annotation over the box: to the URL, else to the destination of
// the element id; nothing without either.
void WriteLink(LinkWalk& ioWalk, const VyrPrintLinkURI& iLink, const DeviceBox& iBox) {
  std::string target;
  if (!iLink.GetBaseURL().IsEmpty()) {
    target = "uri=" + QuotedValue(iLink.GetBaseURL().View());
  } else if (!iLink.GetElementId().IsEmpty()) {
    target = "dest=" + QuotedValue(iLink.GetElementId().View());
    ioWalk.targets.insert(iLink.GetElementId().Str());
  }
  if (target.empty() || iBox.IsEmpty() || !iBox.IsFinite()) return;
  WriteTag(ioWalk.pCairo, CAIRO_TAG_LINK,
           target + " rect=[" + Number(iBox.left) + " " + Number(iBox.top) + " " + Number(iBox.right - iBox.left) +
               " " + Number(iBox.bottom - iBox.top) + "]");
}

const VyrPrintLinkURI* LinkOf(const VyrPrtGraphicPrimitiveElt& iElement) {
  const auto* group = VyrDynamicCast<VyrPrtGroupElt>(&iElement);
  if (!group || !group->GetGroupAttributes().HasLinkURI()) return nullptr;
  return &group->GetGroupAttributes().GetLinkURI();
}

// Walks the drawn elements in their fathers' user spaces, as the drawing
// does (definitions and hidden subtrees are passed over), writing the
// links on the way. Answers the element's box on the device: a
// container's is the union of its children's, so every element is
// measured once however deeply links nest.
DeviceBox Walk(LinkWalk& ioWalk, const VyrPrtGraphicPrimitiveElt& iElement, int iDepth) {
  DeviceBox box;
  if (iDepth > kVyrPreviewMaxDepth || ioWalk.visited >= kVyrPreviewMaxElements) return box;
  ++ioWalk.visited;
  const std::string_view name = iElement.ClassName();
  if (name == "VyrPrtDefsElt" || name == "VyrPrtUnusedEffectsElt") return box;
  if (iElement.GetVisibility() == 0 || iElement.GetOpacity() == 0) return box;
  if (const auto* container = VyrDynamicCast<VyrPrtNodeTreeElt>(&iElement)) {
    cairo_save(ioWalk.pCairo);
    if (VyrPreviewTransform(ioWalk.pCairo, VyrPreviewToCairo(iElement.GetTransformAttributes().GetMatrix())))
      for (const auto& child : container->GetChildArray())
        if (child) box.Add(Walk(ioWalk, *child, iDepth + 1));
    cairo_restore(ioWalk.pCairo);
  } else {
    box = LeafBox(ioWalk.pCairo, iElement);
  }
  if (const VyrPrintLinkURI* pLink = LinkOf(iElement)) WriteLink(ioWalk, *pLink, box);
  const std::string& id = iElement.GetID().Str();
  if (!id.empty() && !box.IsEmpty()) ioWalk.boxesById.try_emplace(id, box);
  return box;
}

}  // namespace

void VyrPreviewWriteLinks(cairo_t* iopCairo, const VyrPrtImageElt& iRoot) {
  // Only PDF surfaces keep links; other targets would walk for nothing.
  if (!iopCairo || cairo_surface_get_type(cairo_get_target(iopCairo)) != CAIRO_SURFACE_TYPE_PDF) return;
  LinkWalk walk;
  walk.pCairo = iopCairo;
  Walk(walk, iRoot, 0);
  for (const std::string& id : walk.targets) {
    auto found = walk.boxesById.find(id);
    if (found == walk.boxesById.end() || !found->second.IsFinite()) continue;
    WriteTag(iopCairo, CAIRO_TAG_DEST,
             "name=" + QuotedValue(id) + " x=" + Number(found->second.left) + " y=" + Number(found->second.top));
  }
}
