/*
 * Writes a DOM node as XML text through a builder that holds no state and is obtained by class id.
 */
#include "VyrPugiDOM.h"

#include <cstring>

namespace {

/// The document builder of this implementation: writes nodes as XML text.
class VyrPugiDocumentBuilder final : public VyrIXMLDOMDocumentBuilder {
  VYR_DECLARE_CLASS(VyrPugiDocumentBuilder)
public:
  VyrDOMStatus Write(const VyrIDOMNode_var& iNode, VyrUnicodeString& oText) override {
    return VyrPugiWriteNode(iNode.Get(), oText.Str());
  }
};
VYR_DEFINE_CLASS(VyrPugiDocumentBuilder, VyrIXMLDOMDocumentBuilder)

}  // namespace

VyrDOMStatus CreateVyrIXMLDOMDocumentBuilder(const char* iClassId, VyrIXMLDOMDocumentBuilder_var& oBuilder) {
  // Cleared first, so a refused class id leaves null here, not the caller's earlier builder.
  oBuilder = nullptr;
  if (!iClassId || std::strcmp(iClassId, CLSID_XML4C_DOM) != 0) return VYR_DOM_E_FAIL;
  oBuilder = VyrIXMLDOMDocumentBuilder_var::Adopt(new VyrPugiDocumentBuilder());
  return VYR_DOM_OK;
}
