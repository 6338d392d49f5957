#include "VyrIDOM.h"

VYR_DEFINE_CLASS(VyrIDOMNode, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIDOMElement, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMAttr, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMDocument, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMNodeList, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIDOMNamedNodeMap, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIXMLDOMDocumentBuilder, VyrBaseUnknown)

VyrDOMStatus VyrGetSVGTagName(const VyrIDOMElement_var& ispElement, VyrUnicodeString& oName) {
  oName.Clear();
  if (!ispElement) return VYR_DOM_E_FAIL;
  VyrDOMStatus status = ispElement->getTagName(oName);
  if (status < 0 || oName.Find(":") == VyrUnicodeString::npos) return status;
  VyrUnicodeString uri;
  if (ispElement->getNamespaceURI(uri) < 0 || uri != kVyrSVGNamespace) return status;
  return ispElement->getLocalName(oName);
}
