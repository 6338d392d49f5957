// Cost of the styling steps on their own, without parsing or building a
// model around them.
//
//   BM_StyleStep/<kind>     one "style" attribute applied to a rectangle
//   BM_ColourValue/<form>   one colour text read into the colour table (the
//                           colour is in the table after the first round,
//                           as most colours of a document are)
//
// --benchmark_filter='StyleStep|ColourValue' picks them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "styling/SVGColour.h"
#include "styling/SVGStyle.h"

namespace {

// A parser context whose root image holds a colour table, as the colour
// reads of the steps need.
struct StylingBench {
  VyrSmartPtr<VyrPrtImageElt> image = VyrPrtEltFactory::Get().Create<VyrPrtImageElt>();
  SVGParserContext context;

  StylingBench() {
    context._pImageElt = image.Get();
    context.ResetDocumentState();
  }
};

void BM_StyleStep(benchmark::State& ioState, const char* ipStyle) {
  StylingBench bench;
  VyrSmartPtr<VyrPrtRectangleElt> rect = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  const std::string svg = std::string("<rect style=\"") + ipStyle + "\"/>";
  VyrIDOMElement_var element;
  if (MMParsingTools::BuildParser(svg.c_str(), "SVG", element) < 0 || !element) {
    ioState.SkipWithError("the snippet does not parse");
    return;
  }
  for (auto _ : ioState) {
    SVGApplyStyleAttribute(bench.context, element, rect.Get());
    benchmark::DoNotOptimize(bench.context.drawStyle);
  }
}

void BM_ColourValue(benchmark::State& ioState, const char* ipColour) {
  StylingBench bench;
  std::uint32_t index = 0;
  for (auto _ : ioState) benchmark::DoNotOptimize(SVGReadColour(bench.context, ipColour, index));
}

// What drawing programs write: every stroke and fill property spelled out.
BENCHMARK_CAPTURE(BM_StyleStep, editor,
                  "fill:#4d4d4d;fill-opacity:1;fill-rule:evenodd;stroke:none;stroke-width:1.5;"
                  "stroke-linecap:round;stroke-linejoin:round;stroke-miterlimit:4;stroke-dasharray:none;"
                  "stroke-opacity:1");
// What theme icons write: the colour pair and a current-colour fill.
BENCHMARK_CAPTURE(BM_StyleStep, theme, "color:#232629;fill:currentColor;fill-opacity:1;stroke:none");
// Names in another case, keywords and properties without effect.
BENCHMARK_CAPTURE(BM_StyleStep, keywords,
                  "FILL:LightGoldenrodYellow;Stroke:YellowGreen;font-weight:bold;text-anchor:middle;"
                  "visibility:visible;marker-end:none;enable-background:new");

BENCHMARK_CAPTURE(BM_ColourValue, hex6, "#ff8800");
BENCHMARK_CAPTURE(BM_ColourValue, hex3, "#F80");
BENCHMARK_CAPTURE(BM_ColourValue, rgb, "rgb(10, 20, 30)");
BENCHMARK_CAPTURE(BM_ColourValue, firstKeyword, "aliceblue");
BENCHMARK_CAPTURE(BM_ColourValue, lastKeyword, "yellowgreen");
BENCHMARK_CAPTURE(BM_ColourValue, unknown, "notacolour");

}  // namespace
