#pragma once
// The DOM implementation over pugixml, as seen by the rest of the host layer.
// The pugixml types stay inside platform/dom/pugi.

#include <string>
#include <string_view>

#include "../VyrIDOM.h"

/// Parses UTF-8 XML text into a new document and gives its document element.
/// Comments, processing instructions, CDATA sections and white-space text
/// are kept; the DOCTYPE is not part of the tree, but the general entities
/// its internal subset declares are expanded: in attribute values as text,
/// in element content as the markup or text they hold.
/// A text that is not well formed, has no document element or more than one
/// gives VYR_DOM_E_FAIL and a null element, and (with opError) the reason
/// and its place.
VyrDOMStatus VyrPugiParseDocument(std::string_view iText, VyrIDOMElement_var& oRoot,
                                  VyrXMLParseError* opError = nullptr);

/// The same for the text of ioText from byte iFirst on, without a copy: the
/// document takes the text over (ioText is left empty) and parses it where
/// it is. Only a text whose DOCTYPE has an internal subset (where entities
/// are declared) is parsed from a copy, since the expansion needs the text
/// as written. The parse rewrites the text before a fault, so the column
/// of a fault counts from the last line break the parser left there; its
/// line is exact.
VyrDOMStatus VyrPugiParseDocumentInPlace(std::string&& ioText, std::size_t iFirst, VyrIDOMElement_var& oRoot,
                                         VyrXMLParseError* opError = nullptr);

/// Writes a node of this implementation and its subtree as XML text (no
/// declaration, no indentation added, so white-space text comes out as it
/// went in) into oText, replacing its content. A document writes its
/// DOCTYPE and its children. Attribute nodes and nodes of another
/// implementation give VYR_DOM_E_FAIL.
VyrDOMStatus VyrPugiWriteNode(const VyrIDOMNode* ipNode, std::string& oText);

/// Whether the hot walks read pugixml's node and attribute records
/// directly, which they do when the layout check made as the program
/// starts found the records as expected; otherwise every field comes from
/// the library's calls. Setting it off makes every walk call the library
/// (tests run both ways); setting it on holds only where the check passed.
/// Not to be changed while another thread reads a document.
bool VyrPugiReadsRecords();
void VyrPugiSetReadsRecords(bool iOn);
