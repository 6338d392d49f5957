#pragma once
// A parser context with a root image and its colour table, a rectangle to
// style, and DOM elements parsed from inline snippets: what the styling
// tests call the steps on.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"

struct StylingFixture {
  SVGParserContext context;
  VyrSmartPtr<VyrPrtImageElt> image = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  VyrSmartPtr<VyrPrtRectangleElt> rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();

  StylingFixture() {
    context._pImageElt = image.Get();
    SVGEnsureColourTable(image.Get());
    context.ResetDocumentState();
  }

  static VyrIDOMElement_var Parse(const char* iSvg) {
    VyrIDOMElement_var element;
    EXPECT_GE(MMParsingTools::BuildParser(iSvg, "SVG", element), 0) << iSvg;
    return element;
  }

  /// The colour-table index of a colour text (added when new).
  std::uint32_t Index(const char* iColour) {
    std::uint32_t index = 0;
    EXPECT_EQ(SVGReadColour(context, iColour, index), 1) << iColour;
    return index;
  }
};
