// Cost of building a theme set and of decoding repeated images.
//
//   BM_PushDistinctSelectors/<n>   n modifications of n distinct selectors
//                                  pushed into a new set (linear in n)
//   BM_RepeatedImage/<n>           a document of n references to one PNG data
//                                  URL interpreted (one decode whatever n)
//
// --benchmark_filter='PushDistinct|RepeatedImage' picks them.

#include <benchmark/benchmark.h>

#include <string>

#include "VyrMMediaSVGInterpreter.h"
#include "VyrPrintTransformation.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

namespace {

void BM_PushDistinctSelectors(benchmark::State& ioState) {
  const int count = static_cast<int>(ioState.range(0));
  const VyrPrintSVGModifier modifier("fill", "red", SVGModifierAttributeValue);
  for (auto _ : ioState) {
    auto set = VyrSmartPtr<VyrPrintSVGTransformation>::Adopt(new VyrPrintSVGTransformation());
    for (int i = 0; i < count; ++i)
      set->PushTransformation(VyrPrintSVGSelector(VyrString("s" + std::to_string(i)), SVGSelectorId), modifier);
    benchmark::DoNotOptimize(set->GetModificationCount());
  }
  ioState.SetComplexityN(count);
}
BENCHMARK(BM_PushDistinctSelectors)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

// A 64 x 64 grey PNG, as base64.
constexpr const char* kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAEAAAABACAAAAACPAi4CAAAAKUlEQVR4nO3MQREAAAwCIKMb3RD77SAA6VEEAoFAIBAIBAKBQCAQ"
    "fA8G320AeUC9G5AAAAAASUVORK5CYII=";

void BM_RepeatedImage(benchmark::State& ioState) {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)";
  for (int i = 0; i < ioState.range(0); ++i)
    svg += std::string(R"(<image width="10" height="10" xlink:href="data:image/png;base64,)") + kPng + "\"/>";
  svg += "</svg>";
  for (auto _ : ioState) {
    auto stream = VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(svg.data(), svg.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    benchmark::DoNotOptimize(interpreter.Interpret(&pModel));
  }
}
BENCHMARK(BM_RepeatedImage)->Arg(10)->Arg(1000);

}  // namespace
