#pragma once
// DOM snippets for the tests of the passes that rewrite a document.

#include <gtest/gtest.h>

#include <string>

#include "dom/VyrIDOM.h"
#include "parsing/MMParsingTools.h"

/// The document element of an SVG text; a failed parse fails the test.
inline VyrIDOMElement_var VyrParseDom(const std::string& iSvg) {
  VyrIDOMElement_var root;
  EXPECT_GE(MMParsingTools::BuildParser(VyrUnicodeString(iSvg), "SVG", root), 0) << iSvg;
  return root;
}

/// The element written as text; empty when it cannot be written.
inline std::string VyrWriteDom(const VyrIDOMElement_var& ispElement) {
  VyrIXMLDOMDocumentBuilder_var builder;
  VyrUnicodeString text;
  if (CreateVyrIXMLDOMDocumentBuilder(CLSID_XML4C_DOM, builder) < 0 || builder->Write(ispElement, text) < 0) return {};
  return text.Str();
}
