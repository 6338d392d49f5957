// Cost of the style sheet pass on a parsed document, without building a
// model.
//
//   BM_StyleSheetPass/<elements>/<rules>   an illustration-program document:
//       <elements> shapes, each with one of <rules> classes, and one sheet
//       of <rules> class rules; the DOM is parsed again in each round,
//       outside the timing
//   BM_StyleSheetParse/<rules>             the sheet alone, parsed
//
// --benchmark_filter=StyleSheet picks them.

#include <benchmark/benchmark.h>

#include <string>

#include "css/SVGStyleSheets.h"
#include "css/VyrCssParser.h"
#include "parsing/MMParsingTools.h"

namespace {

std::string Sheet(int iRules) {
  std::string sheet;
  for (int i = 0; i < iRules; ++i)
    sheet += ".st" + std::to_string(i) + "{fill:#" + std::to_string(100000 + i % 800000) + ";stroke:none;}\n";
  return sheet;
}

std::string Document(int iElements, int iRules) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><style>" + Sheet(iRules) + "</style>";
  for (int i = 0; i < iElements; ++i)
    svg += "<rect class=\"st" + std::to_string(i % iRules) + "\" x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>";
  return svg + "</svg>";
}

void BM_StyleSheetPass(benchmark::State& ioState) {
  const std::string svg = Document(static_cast<int>(ioState.range(0)), static_cast<int>(ioState.range(1)));
  for (auto _ : ioState) {
    ioState.PauseTiming();
    VyrIDOMElement_var root;
    if (MMParsingTools::BuildParser(svg.c_str(), "SVG", root) < 0 || !root) {
      ioState.SkipWithError("the document does not parse");
      return;
    }
    ioState.ResumeTiming();
    const SVGStyleSheetReport report = SVGApplyStyleSheets(root, VyrSVGMedium::Screen, VyrSVGLimits());
    benchmark::DoNotOptimize(report.elementsStyled);
  }
  ioState.SetItemsProcessed(ioState.iterations() * ioState.range(0));
}

void BM_StyleSheetParse(benchmark::State& ioState) {
  const std::string sheet = Sheet(static_cast<int>(ioState.range(0)));
  for (auto _ : ioState) {
    VyrCssStyleSheet parsed;
    VyrCssParseStyleSheet(sheet, "screen", {}, parsed);
    benchmark::DoNotOptimize(parsed.rules.data());
  }
  ioState.SetBytesProcessed(ioState.iterations() * static_cast<std::int64_t>(sheet.size()));
}

BENCHMARK(BM_StyleSheetPass)->Args({1000, 10})->Args({10000, 1000})->Args({10000, 50000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleSheetParse)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
