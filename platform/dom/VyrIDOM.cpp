#include "VyrIDOM.h"

VYR_DEFINE_CLASS(VyrIDOMNode, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIDOMElement, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMAttr, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMDocument, VyrIDOMNode)
VYR_DEFINE_CLASS(VyrIDOMNodeList, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIDOMNamedNodeMap, VyrBaseUnknown)
VYR_DEFINE_CLASS(VyrIXMLDOMDocumentBuilder, VyrBaseUnknown)
