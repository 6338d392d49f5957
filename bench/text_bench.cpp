// Cost of the font step and of text elements.
//
//   BM_FontStep/<family>   the font attributes of one element applied to a
//                          context, with the installed fonts (the lookup
//                          searches them all for a family it does not know)
//   BM_TextElements/<family>
//                          a document of 1,000 text elements with a span
//                          each, every element naming the family, interpreted
//                          (unknown: a family no host font has, which the
//                          lookup answers once per list and service;
//                          distinctUnknown: a different such family on each
//                          element, each searched among the fonts' names)
//
// --benchmark_filter='FontStep|TextElements' picks them.

#include <benchmark/benchmark.h>

#include <string>

#include "VyrMMediaSVGInterpreter.h"
#include "core/SVGParserContext.h"
#include "parsing/MMParsingTools.h"
#include "stream/VyrPrintInputStream.h"
#include "styling/SVGTextProperties.h"

namespace {

void BM_FontStep(benchmark::State& ioState, const char* ipFamily) {
  SVGParserContext context;
  const std::string svg = std::string("<text font-family=\"") + ipFamily + "\" font-size=\"12\" font-weight=\"bold\"/>";
  VyrIDOMElement_var element;
  MMParsingTools::BuildParser(svg.c_str(), "SVG", element);
  if (!element) return ioState.SkipWithError("the snippet does not parse");
  for (auto _ : ioState) {
    SVGApplyFontAttributes(context, element);
    benchmark::DoNotOptimize(context.currentText.GetFont());
  }
}

BENCHMARK_CAPTURE(BM_FontStep, generic, "sans-serif");
BENCHMARK_CAPTURE(BM_FontStep, installed, "DejaVu Sans");
BENCHMARK_CAPTURE(BM_FontStep, unknownThenGeneric, "'No Such Family', serif");

void BM_TextElements(benchmark::State& ioState, const char* ipFamily, bool iDistinct) {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600">)";
  for (int i = 0; i < 1000; ++i) {
    std::string family = ipFamily;
    if (iDistinct) family.append(" ").append(std::to_string(i));
    svg += "<text x=\"" + std::to_string(i % 800) + "\" y=\"" + std::to_string(i % 600) + "\" font-family=\"" +
           family + "\" font-size=\"12\">Label <tspan font-weight=\"bold\">" + std::to_string(i) + "</tspan> done</text>";
  }
  svg += "</svg>";
  for (auto _ : ioState) {
    VyrSmartPtr<VyrPrintInputStream> stream =
        VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(svg.data(), svg.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    if (interpreter.Interpret(&pModel) != 0) ioState.SkipWithError("the document does not interpret");
    benchmark::DoNotOptimize(pModel);
  }
  ioState.SetItemsProcessed(ioState.iterations() * 1000);
}

BENCHMARK_CAPTURE(BM_TextElements, generic, "sans-serif", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextElements, unknown, "'No Such Family'", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextElements, distinctUnknown, "No Such Family", true)->Unit(benchmark::kMillisecond);

}  // namespace
