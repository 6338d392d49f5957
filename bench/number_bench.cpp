// Number scanning on text shaped like icon path data.
//
//   Numbers/Scan      ParseNumber and SkipSVGSpacesAndDelimiters over the
//                     whole text, as the path reader walks it
//   Numbers/General   the same tokens through the general conversion, the
//                     reference the scan must match bit for bit
//
// Both report bytes per second; --benchmark_filter='Numbers/' picks them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "parsing/MMParsingTools.h"

namespace {

// Coordinates as exporters write them: short decimals, signs, commas and
// blanks, now and then a long fraction.
std::string NumberText() {
  std::string text;
  std::uint64_t state = 7;
  auto next = [&state](std::uint64_t iRange) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % iRange;
  };
  for (int i = 0; i < 100000; ++i) {
    if (next(3) == 0) text += '-';
    text += std::to_string(next(i % 50 == 0 ? 100000 : 30));
    if (next(4) != 0) {
      text += '.';
      const int digits = i % 40 == 0 ? 16 : 1 + static_cast<int>(next(4));
      for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + next(10));
    }
    text += next(2) ? ',' : ' ';
  }
  return text;
}

template <class Read>
void ScanAll(benchmark::State& ioState, Read iRead) {
  const std::string text = NumberText();
  for (auto _ : ioState) {
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    double sum = 0.0;
    double value = 0.0;
    while (iRead(cursor, end, value)) {
      sum += value;
      MMParsingTools::SkipSVGSpacesAndDelimiters(cursor, end);
    }
    benchmark::DoNotOptimize(sum);
  }
  ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_NumberScan(benchmark::State& ioState) {
  ScanAll(ioState, [](const char*& ioCursor, const char* iEnd, double& oValue) {
    return MMParsingTools::ParseNumber(ioCursor, iEnd, oValue);
  });
}
BENCHMARK(BM_NumberScan)->Name("Numbers/Scan")->Unit(benchmark::kMicrosecond);

void BM_NumberGeneral(benchmark::State& ioState) {
  ScanAll(ioState, [](const char*& ioCursor, const char* iEnd, double& oValue) {
    const char* last = ioCursor;
    while (last < iEnd && *last != ',' && *last != ' ') ++last;
    if (last == ioCursor || !MMParsingTools::ConvertNumberText(ioCursor, last, oValue)) return false;
    ioCursor = last;
    return true;
  });
}
BENCHMARK(BM_NumberGeneral)->Name("Numbers/General")->Unit(benchmark::kMicrosecond);

}  // namespace
