// The "a" handler: a group that records its link target (never followed)
// and holds the link's content.

#include "core/SVGCommonAttributes.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "geometry/VyrPrintSVGTransformParser.h"
#include "interpreter/SVGStatistics.h"
#include "structure/SVGContainerSteps.h"

namespace {

// Changes the group's link by copy-modify-store, so that whatever else its
// attributes hold stays as it was.
template <class Change>
void ChangeLink(VyrPrtGroupElt& ioGroup, Change&& iChange) {
  VyrPrtGroupAttributes attributes = ioGroup.GetGroupAttributes();
  VyrPrintLinkURI link = attributes.GetLinkURI();
  iChange(link);
  attributes.SetLinkURI(link);
  ioGroup.SetGroupAttributes(attributes);
}

// "xlink:href": a leading "#" names an element of this document, anything
// else (an empty text too) is a URL. An absent attribute records no link.
void ReadLinkTarget(const VyrIDOMElement_var& ispLinkElement, VyrPrtGroupElt& ioGroup) {
  VyrUnicodeString href;
  if (ispLinkElement->getAttribute("xlink:href", href) != VYR_DOM_OK) return;
  ChangeLink(ioGroup, [&](VyrPrintLinkURI& ioLink) {
    if (href.StartsWith("#"))
      ioLink.SetElementId(href.SubString(1));
    else
      ioLink.SetBaseURL(href);
  });
}

// "xlink:show": "new" and "replace" set the mode, any other value keeps it.
// A show mode alone, without a target, makes no link.
void ReadLinkShow(const VyrIDOMElement_var& ispLinkElement, VyrPrtGroupElt& ioGroup) {
  VyrUnicodeString show;
  if (!ioGroup.GetGroupAttributes().HasLinkURI()) return;
  if (ispLinkElement->getAttribute("xlink:show", show) != VYR_DOM_OK) return;
  ChangeLink(ioGroup, [&](VyrPrintLinkURI& ioLink) {
    if (show.Compare("new") > 0)
      ioLink.SetLinkShow(1);
    else if (show.Compare("replace") > 0)
      ioLink.SetLinkShow(2);
  });
}

// The content of a link: every child through the whole dispatch chain
// (a "filter", "clipPath" or "mask" lands in the context's lists, not in
// the group, and is found by reference as anywhere else). Answers the last
// dispatched child's result, 0 when there is none.
int ParseLinkContent(SVGParserContext& ioContext, const VyrIDOMElement_var& ispLinkElement, VyrPrtGroupElt& ioGroup) {
  int result = 0;
  int definitionCount = 0;
  SVGForEachChildElement(ispLinkElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTagName) {
    const SVGTag tag = SVGTagOf(iTagName);
    if (SVGReadDescriptionOrTitle(ioContext, iChild, iTagName, &ioGroup) != 1) return true;
    result = SVGDispatchChild(ioContext, iChild, tag, &ioGroup, &definitionCount, SVGAllSteps);
    return true;
  });
  return result;
}

}  // namespace

int SVGHandleLink(SVGParserContext& ioContext, const VyrIDOMElement_var& ispLinkElement,
                  VyrPrtGraphicPrimitiveElt* iopGroupElt, VyrPrtGraphicPrimitiveElt*, int*) {
  VyrPrtGroupElt* group = SVGCheckedGroup(ispLinkElement, "ispLinkElement", iopGroupElt);
  if (!group) return -1;
  int result = 0;
  {
    SVGStyleSnapshot snapshot(ioContext);
    SVGApplyContainerAttributes(ioContext, ispLinkElement, group, SVGContainerOrder::PresentationFirst, false);
    ReadLinkTarget(ispLinkElement, *group);
    ReadLinkShow(ispLinkElement, *group);
    SVGApplyTransformAttribute(ioContext, ispLinkElement, group);
    result = ParseLinkContent(ioContext, ispLinkElement, *group);
  }
  SVGCount(ioContext.statistics, SVGStatHyperlinks);
  return result;
}
