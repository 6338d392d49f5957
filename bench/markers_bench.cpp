// Cost of placing markers: one polyline of N vertices with a start, mid and
// end marker, interpreted into a fresh model per iteration, against the
// same polyline without markers.
//
//   Markers/N     "ns_per_vertex" for the marked polyline
//   NoMarkers/N   the same document without marker references
//
// --benchmark_filter=Markers picks them. Budgets are raised past N, so the
// whole outline is marked.

#include <benchmark/benchmark.h>

#include <string>

#include "VyrMMediaSVGInterpreter.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

namespace {

std::string MarkedPolyline(long iVertices, bool iMarked) {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">)"
                    R"(<marker id="m" viewBox="0 0 10 10" refX="5" refY="5" orient="auto">)"
                    R"(<path d="M0 0 L10 5 L0 10 Z"/></marker><polyline points=")";
  for (long i = 0; i < iVertices; ++i) svg += std::to_string(i % 1000) + "," + std::to_string(i / 1000) + " ";
  svg += iMarked ? R"~(" stroke="black" marker-start="url(#m)" marker-mid="url(#m)" marker-end="url(#m)"/></svg>)~"
                 : R"(" stroke="black"/></svg>)";
  return svg;
}

void BM_Markers(benchmark::State& ioState, bool iMarked) {
  const long vertices = ioState.range(0);
  const std::string svg = MarkedPolyline(vertices, iMarked);
  VyrSVGLimits limits;
  limits.maxElements = limits.maxReferencedElements = static_cast<std::uint64_t>(vertices) * 4 + 100;
  for (auto _ : ioState) {
    VyrSmartPtr<VyrPrintInputStream> stream =
        VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(svg.data(), svg.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    interpreter.SetLimits(limits);
    VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    if (interpreter.Interpret(&pModel) != 0) ioState.SkipWithError("the document did not interpret");
    benchmark::DoNotOptimize(pModel);
  }
  // Inverted, a rate of vertices per nanosecond is nanoseconds per vertex.
  ioState.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(vertices) * 1e-9,
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_Markers, Marked, true)->Name("Markers")->RangeMultiplier(10)->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Markers, Plain, false)->Name("NoMarkers")->RangeMultiplier(10)->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
