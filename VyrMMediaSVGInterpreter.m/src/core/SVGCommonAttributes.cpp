/*
 * Reads the attributes and child texts that many SVG elements share and stores them on the model
 * element. References to effects are kept only as identifiers here; a later pass over the finished
 * tree looks them up in the context's lists and links them. An element's own identifier also goes
 * to the context's definitions, which find its container through its parent, so it has to hang in
 * the tree before it is read. Attribute values arrive as views and are copied only when there is
 * something to store.
 */
#include "core/SVGCommonAttributes.h"

#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"
#include "interpreter/SVGStatistics.h"

namespace {

using ReferenceSetter = void (VyrPrtGraphicPrimitiveElt::*)(const VyrUnicodeString&);
using ReferenceGetter = const VyrUnicodeString& (VyrPrtGraphicPrimitiveElt::*)() const;

// An absent or empty attribute clears the identifier, which most elements
// never had: they are left alone, and no empty text is made for them.
// Inline, so that the step reading all three references checks its
// element and its model element once.
[[gnu::always_inline]] inline void ReadCheckedReference(const VyrIDOMElement_var& ispXMLElement,
                                                        VyrPrtGraphicPrimitiveElt& ioGPElt,
                                                        const VyrDOMName& iAttribute, ReferenceSetter iSetter,
                                                        ReferenceGetter iGetter) {
  std::string_view value;
  // Neither element is tested here, so callers check both first. A failed read counts as an absent
  // attribute.
  if (ispXMLElement->getAttributeView(iAttribute, value) >= 0 && !value.empty())
    (ioGPElt.*iSetter)(SVGStripUrl(value));
  else if (const VyrUnicodeString& held = (ioGPElt.*iGetter)(); !held.IsEmpty())
    (ioGPElt.*iSetter)(VyrUnicodeString());
}

void ReadReference(const VyrIDOMElement_var& ispXMLElement, VyrPrtGraphicPrimitiveElt* iopGPElt,
                   const VyrDOMName& iAttribute, ReferenceSetter iSetter, ReferenceGetter iGetter) {
  // A failed check leaves the identifier already held as it was, unlike an absent attribute, which
  // clears it.
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  ReadCheckedReference(ispXMLElement, *iopGPElt, iAttribute, iSetter, iGetter);
}

// The text of a "desc" or "title" child: false when it has none.
bool ReadChildText(const VyrIDOMElement_var& ispChildElement, VyrUnicodeString& oText, bool& oFailed) {
  VyrIDOMNode_var first;
  // Failure is kept apart from having no text: only a failed DOM call sets oFailed. It is not
  // reset here, so the caller starts it at false.
  if (ispChildElement->getFirstChild(first) < 0) {
    oFailed = true;
    return false;
  }
  // Only the first child node is read; one without a value, or with an empty one, counts as no
  // text.
  return MMParsingTools::GetValue(first, oText) && !oText.IsEmpty();
}

}  // namespace

VyrUnicodeString SVGStripUrl(std::string_view iReference) {
  VyrUnicodeString stripped(iReference);
  // The two cuts are independent and the text around them stays: "url(#a) b" gives "a b".
  stripped.ReplaceFirst("url(#", "");
  stripped.ReplaceFirst(")", "");
  return stripped;
}

void SVGReadClipPathReference(SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                              VyrPrtGraphicPrimitiveElt* iopGPElt) {
  // The later lookup compares identifiers exactly, letter case included, and takes the first clip
  // path made with this one.
  ReadReference(ispXMLElement, iopGPElt, "clip-path", &VyrPrtGraphicPrimitiveElt::SetClipPathID,
                &VyrPrtGraphicPrimitiveElt::GetClipPathID);
}

void SVGReadMaskReference(SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                          VyrPrtGraphicPrimitiveElt* iopGPElt) {
  // Masks are looked up in a list of their own, so a mask and a clip path with the same identifier
  // are not mixed up.
  ReadReference(ispXMLElement, iopGPElt, "mask", &VyrPrtGraphicPrimitiveElt::SetMaskID,
                &VyrPrtGraphicPrimitiveElt::GetMaskID);
}

void SVGReadFilterReference(SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                            VyrPrtGraphicPrimitiveElt* iopGPElt) {
  ReadReference(ispXMLElement, iopGPElt, "filter", &VyrPrtGraphicPrimitiveElt::SetFilterID,
                &VyrPrtGraphicPrimitiveElt::GetFilterID);
}

void SVGReadEffectReferences(SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGPElt)) return;
  // The three reads are independent: a missing filter does not keep the mask or the clip path from
  // being read.
  ReadCheckedReference(ispXMLElement, *iopGPElt, "filter", &VyrPrtGraphicPrimitiveElt::SetFilterID,
                       &VyrPrtGraphicPrimitiveElt::GetFilterID);
  ReadCheckedReference(ispXMLElement, *iopGPElt, "mask", &VyrPrtGraphicPrimitiveElt::SetMaskID,
                       &VyrPrtGraphicPrimitiveElt::GetMaskID);
  ReadCheckedReference(ispXMLElement, *iopGPElt, "clip-path", &VyrPrtGraphicPrimitiveElt::SetClipPathID,
                       &VyrPrtGraphicPrimitiveElt::GetClipPathID);
}

void SVGReadIdentifier(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                       VyrPrtGraphicPrimitiveElt* iopGraphicPrimitiveElt) {
  if (!VYR_CHECK(ispXMLElement)) return;
  if (!VYR_CHECK(iopGraphicPrimitiveElt)) return;
  // Views, so that an element without the attributes copies nothing.
  std::string_view value;
  if (ispXMLElement->getAttributeView("id", value) >= 0 && !value.empty()) {
    // Set before the element is indexed: a container that joins the index later takes up its
    // children by the identifier they hold.
    iopGraphicPrimitiveElt->SetID(VyrUnicodeString(value));
    // A definition becomes findable by references once it has its identifier.
    ioContext.defsList.AddIdentifiedChild(iopGraphicPrimitiveElt, value);
  }
  // The view can be reused for the next attribute, because the index keeps its own copy of an
  // identifier's text.
  if (ispXMLElement->getAttributeView("xml:space", value) >= 0 && !value.empty())
    iopGraphicPrimitiveElt->SetSpaceHandling(VyrUnicodeString(value));
}

int SVGReadDescriptionOrTitle(SVGParserContext& ioContext, const VyrIDOMElement_var& ispChildElement,
                              std::string_view iTagName, VyrPrtGraphicPrimitiveElt* iopGPElt) {
  if (!VYR_CHECK(iopGPElt)) return -1;
  // Any positive answer counts as a match here, not only the 2 that the search for effect
  // identifiers asks for.
  bool isDescription = VyrUnicodeString::Compare(iTagName, "desc") > 0;
  if (!isDescription && VyrUnicodeString::Compare(iTagName, "title") <= 0) return 1;
  // Tested only once the tag is known to matter, so any other tag answers 1 even without a child
  // element.
  if (!VYR_CHECK(ispChildElement)) return -1;
  VyrUnicodeString text;
  bool failed = false;
  bool hasText = ReadChildText(ispChildElement, text, failed);
  // Leaves before the count below, so a description that could not be read is not counted.
  if (failed) return -1;
  if (isDescription) {
    // An empty "desc" is still counted but keeps the description already held. Of several with
    // text, each is set in turn.
    if (hasText) iopGPElt->SetDescription(text);
    SVGCount(ioContext.statistics, SVGStatDescriptions);
  } else if (hasText) {
    iopGPElt->SetTitle(text);
  }
  return 0;
}

void SVGReadDescriptionsAndTitles(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                                  VyrPrtGraphicPrimitiveElt* iopGPElt) {
  // Other tags answer 1 and the walk goes on; only -1 ends it. The caller is not told of that
  // failure, and texts stored before it stay.
  SVGForEachChildElement(ispXMLElement, [&](const VyrIDOMElement_var& iChild, std::string_view iTag) {
    return SVGReadDescriptionOrTitle(ioContext, iChild, iTag, iopGPElt) >= 0;
  });
}

int SVGReadExternalResourcesRequired(SVGParserContext&, const VyrIDOMElement_var& ispXMLElement,
                                     unsigned char& oFlag) {
  if (!VYR_CHECK(ispXMLElement)) return 0;
  std::string_view value;
  // Answering 0 leaves oFlag untouched, so the caller has to give it a starting value.
  if (ispXMLElement->getAttributeView("externalResourcesRequired", value) < 0) return 0;
  // SVG's own spellings are lower case; the upper-case ones stay accepted.
  if (value == "TRUE" || value == "true") {
    oFlag = 1;
    return 1;
  }
  // An attribute that is present but empty means false and answers 1, while an absent one has
  // already answered 0.
  if (value.empty() || value == "FALSE" || value == "false") {
    oFlag = 0;
    return 1;
  }
  // Mixed case such as "True", or a value with spaces around it, ends here like any unknown text.
  return 0;
}
