// Scaling of the DOM's entity expansion and of the colour table.
//
//   Entities/<n>      a document of n entity declarations and n references
//                     parsed into a DOM; the complexity fit should say O(N)
//   ColourTable/<n>   n distinct colours added to a fresh table and each
//                     looked up once; O(N) as well
//
// Both register through the static BENCHMARK macros and run with the rest
// of vyr_bench (--benchmark_filter='Entities|ColourTable' picks them).

#include <benchmark/benchmark.h>

#include <string>

#include "dom/VyrIDOM.h"
#include "model/VyrPrtColourTable.h"
#include "parsing/MMParsingTools.h"

namespace {

std::string EntityDocument(int iCount) {
  std::string text = "<!DOCTYPE svg [";
  for (int i = 0; i < iCount; ++i) text += "<!ENTITY e" + std::to_string(i) + " \"" + std::to_string(i) + "\">";
  text += "]><svg>";
  for (int i = 0; i < iCount; ++i) text += "&e" + std::to_string(i) + ";";
  return text + "</svg>";
}

void BM_Entities(benchmark::State& ioState) {
  const VyrUnicodeString text(EntityDocument(static_cast<int>(ioState.range(0))));
  for (auto _ : ioState) {
    VyrIDOMElement_var root;
    benchmark::DoNotOptimize(MMParsingTools::BuildParser(text, "SVG", root));
  }
  ioState.SetComplexityN(ioState.range(0));
  ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations()) *
                            static_cast<std::int64_t>(text.GetLength()));
}
BENCHMARK(BM_Entities)->Name("Entities")->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ColourTable(benchmark::State& ioState) {
  const auto count = static_cast<std::uint32_t>(ioState.range(0));
  for (auto _ : ioState) {
    auto sTable = VyrSmartPtr<VyrPrtColourTable>::Adopt(new VyrPrtColourTable());
    std::uint32_t index = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      // An odd multiplier keeps the colours distinct and spreads them.
      std::uint32_t colour = i * 2654435761u & 0xFFFFFFu;
      sTable->AddColour(static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                        static_cast<unsigned char>(colour), index);
      benchmark::DoNotOptimize(sTable->GetColourIndex(static_cast<unsigned char>(colour >> 16),
                                                      static_cast<unsigned char>(colour >> 8),
                                                      static_cast<unsigned char>(colour), index));
    }
  }
  ioState.SetComplexityN(ioState.range(0));
}
BENCHMARK(BM_ColourTable)->Name("ColourTable")->RangeMultiplier(10)->Range(1000, 1000000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
