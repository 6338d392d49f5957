// Throughput of the interpreter against the XML parse it starts with.
//
// For each input there are two benchmarks on the same bytes:
//   Parse/<input>      pugixml's load_buffer alone (the floor: no DOM wrapping,
//                      no model)
//   Interpret/<input>  a memory input stream, the interpreter on it and
//                      Interpret into a fresh model, destroyed each iteration
// Interpret reports "ratio_to_parse": its time per iteration over the parse
// time of the same input, measured once when the inputs are prepared.
//
// PeakMemory/<input> interprets once per iteration and reports the peak
// resident memory the interpretation added ("peak_rss_bytes") and, for a
// single document, that peak over the document size ("peak_rss_over_doc").
// Linux only.
//
// Inputs: a small icon, a generated document of 20,000 shapes, a generated
// document of 3,000 paths with long path data, 100 roots of doubling use
// chains (a hostile case), and the conformance corpus (every *.svg of one folder, interpreted one by one as a
// set) when the folder exists. VYR_BENCH_CORPUS overrides the folder.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#endif

#include "VyrMMediaSVGInterpreter.h"
#include "core/VyrObject.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

namespace {

constexpr const char* kIcon = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <title>Printer</title>
  <g transform="translate(4,6)" stroke="#333" stroke-width="2" fill="none">
    <rect x="8" y="0" width="24" height="12" fill="#fff"/>
    <rect x="0" y="12" width="40" height="18" rx="3" fill="#6c8ebf"/>
    <path d="M8,24 h24 v12 h-24 z" fill="#fff"/>
    <path d="M12,29 H28 M12,33 H24"/>
    <circle cx="34" cy="17" r="2" fill="#d33" stroke="none"/>
  </g>
</svg>
)svg";

// A deterministic document of iShapeCount shapes: rows of rectangles,
// circles, paths and polygons, grouped by ten under translated groups.
std::string GenerateDocument(int iShapeCount) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(iShapeCount) * 110);
  doc += "<?xml version=\"1.0\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000px\" height=\"2000px\""
         " viewBox=\"0 0 2000 2000\">\n";
  char line[256];
  unsigned seed = 12345;
  auto next = [&seed](unsigned iRange) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % iRange;
  };
  for (int i = 0; i < iShapeCount; ++i) {
    if (i % 10 == 0) {
      if (i) doc += "</g>\n";
      std::snprintf(line, sizeof line,
                    "<g transform=\"translate(%u,%u) rotate(%u)\" stroke=\"#%06x\" stroke-width=\"%u\">\n",
                    next(1800), next(1800), next(360), next(0xFFFFFF), 1 + next(3));
      doc += line;
    }
    const unsigned x = next(200), y = next(200), w = 1 + next(80), h = 1 + next(80);
    switch (i % 4) {
      case 0:
        std::snprintf(line, sizeof line,
                      "<rect x=\"%u\" y=\"%u\" width=\"%u\" height=\"%u\" fill=\"#%06x\"/>\n",
                      x, y, w, h, next(0xFFFFFF));
        break;
      case 1:
        std::snprintf(line, sizeof line,
                      "<circle cx=\"%u\" cy=\"%u\" r=\"%u\" style=\"fill:rgb(%u,%u,%u);opacity:0.%u\"/>\n",
                      x, y, 1 + w / 2, next(256), next(256), next(256), 1 + next(9));
        break;
      case 2:
        std::snprintf(line, sizeof line,
                      "<path d=\"M%u,%u l%u,0 q10,-%u 20,0 c5,5 10,5 15,0 a10,8 0 0 1 -%u,%u z\" fill=\"none\"/>\n",
                      x, y, w, h / 4, w, h);
        break;
      default:
        std::snprintf(line, sizeof line,
                      "<polygon points=\"%u,%u %u,%u %u,%u %u,%u\" fill=\"blue\" fill-opacity=\"0.5\"/>\n",
                      x, y, x + w, y, x + w, y + h, x, y + h);
        break;
    }
    doc += line;
  }
  if (iShapeCount) doc += "</g>\n";
  doc += "</svg>\n";
  return doc;
}

// A deterministic document of iPathCount paths whose data each hold
// iPiecesPerPath pieces of mixed commands: absolute and relative lines,
// horizontal and vertical lines, cubic and quadratic curves with their
// smooth forms, and arcs, with a close path and a new subpath now and then.
std::string GeneratePathDocument(int iPathCount, int iPiecesPerPath) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(iPathCount) * static_cast<std::size_t>(iPiecesPerPath) * 24);
  doc += "<?xml version=\"1.0\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000px\" height=\"2000px\""
         " viewBox=\"0 0 2000 2000\">\n";
  char piece[128];
  unsigned seed = 54321;
  auto next = [&seed](unsigned iRange) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % iRange;
  };
  for (int i = 0; i < iPathCount; ++i) {
    std::snprintf(piece, sizeof piece, "<path stroke=\"#%06x\" fill=\"none\" d=\"M%u.%u,%u.%u", next(0xFFFFFF),
                  next(2000), next(10), next(2000), next(10));
    doc += piece;
    for (int k = 0; k < iPiecesPerPath; ++k) {
      const unsigned a = next(50), b = next(50), c = next(50), d = next(50), e = next(50), f = next(50);
      switch (next(12)) {
        case 0: std::snprintf(piece, sizeof piece, " L%u,%u", 10 * a, 10 * b); break;
        case 1: std::snprintf(piece, sizeof piece, " l%u.5-%u.25", a, b); break;
        case 2: std::snprintf(piece, sizeof piece, " h%u v-%u H%u", a, b, 10 * c); break;
        case 3: std::snprintf(piece, sizeof piece, " c%u,%u %u,-%u %u,%u", a, b, c, d, e, f); break;
        case 4: std::snprintf(piece, sizeof piece, " C%u %u %u %u %u %u s%u,%u %u,%u", 10 * a, 10 * b, 10 * c,
                              10 * d, 10 * e, 10 * f, a, b, c, d); break;
        case 5: std::snprintf(piece, sizeof piece, " q%u,-%u %u,%u t%u,%u", a, b, c, d, e, f); break;
        case 6: std::snprintf(piece, sizeof piece, " Q%u,%u %u,%u T%u,%u", 10 * a, 10 * b, 10 * c, 10 * d, 10 * e,
                              10 * f); break;
        case 7: std::snprintf(piece, sizeof piece, " a%u,%u %u 0,1 %u,-%u", 1 + a, 1 + b, c * 7, d, e); break;
        case 8: std::snprintf(piece, sizeof piece, " A%u %u %u 1 0 %u %u", 1 + a, 1 + b, c * 7, 10 * d, 10 * e); break;
        case 9: std::snprintf(piece, sizeof piece, " a%u %u 0 00%u.5 %u", 1 + a, 1 + b, c, d); break;
        case 10: std::snprintf(piece, sizeof piece, " z m%u,%u", a, b); break;
        default: std::snprintf(piece, sizeof piece, " V%u %u", 10 * a, 10 * b); break;
      }
      doc += piece;
    }
    doc += " z\"/>\n";
  }
  doc += "</svg>\n";
  return doc;
}

std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One input: one or more documents handled together per iteration.
struct Input {
  std::string name;
  std::vector<std::string> documents;
  std::size_t bytes = 0;
  double parseSeconds = 0;  // one pass of the pugixml parse over all documents
};

bool ParseAll(const Input& iInput) {
  bool ok = true;
  for (const std::string& doc : iInput.documents) {
    pugi::xml_document xml;
    ok = xml.load_buffer(doc.data(), doc.size()) && ok;
    benchmark::DoNotOptimize(xml.first_child());
  }
  return ok;
}

HRESULT InterpretAll(const Input& iInput) {
  HRESULT worst = 0;
  for (const std::string& doc : iInput.documents) {
    VyrSmartPtr<VyrPrintInputStream> stream =
        VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryInputStream(doc.data(), doc.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    VyrSmartPtr<VyrPrtModel> model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    const HRESULT hr = interpreter.Interpret(&pModel);
    if (hr != 0) worst = hr;
    benchmark::DoNotOptimize(pModel);
  }
  return worst;
}

// Best of a few timed passes, long enough to be above the clock's noise.
double MeasureParse(const Input& iInput) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    int passes = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
      ParseAll(iInput);
      ++passes;
      elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.05);
    best = std::min(best, elapsed / passes);
  }
  return best;
}

void BM_Parse(benchmark::State& ioState, const Input* ipInput) {
  for (auto _ : ioState) {
    if (!ParseAll(*ipInput)) {
      ioState.SkipWithError("pugixml rejected an input");
      break;
    }
  }
  ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * ipInput->bytes));
}

void BM_Interpret(benchmark::State& ioState, const Input* ipInput) {
  using Clock = std::chrono::steady_clock;
  HRESULT worst = 0;
  const auto start = Clock::now();
  for (auto _ : ioState) {
    const HRESULT hr = InterpretAll(*ipInput);
    if (hr != 0) worst = hr;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * ipInput->bytes));
  if (ioState.iterations() > 0 && ipInput->parseSeconds > 0) {
    ioState.counters["ratio_to_parse"] =
        (elapsed / static_cast<double>(ioState.iterations())) / ipInput->parseSeconds;
  }
  // The corpus holds documents the interpreter may refuse; the others must pass.
  ioState.counters["failed_result"] = worst != 0 ? 1 : 0;
}

#if defined(__linux__)
// Value of one "Name:   123 kB" line of /proc/self/status, in bytes.
long ReadStatusBytes(const char* ipField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(ipField) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size()) * 1024;
  }
  return -1;
}

// Lowers the peak resident size to the current one (Linux 4.0 and later).
bool ResetPeakRss() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

void BM_PeakMemory(benchmark::State& ioState, const Input* ipInput) {
  // One run first, so that one-time allocations of the process (element
  // factory blocks, tables) do not count and the order of the runs does not matter.
  InterpretAll(*ipInput);
  long worstPeak = 0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    malloc_trim(0);
    const long base = ReadStatusBytes("VmRSS");
    const bool reset = ResetPeakRss();
    ioState.ResumeTiming();
    InterpretAll(*ipInput);
    ioState.PauseTiming();
    const long peak = ReadStatusBytes("VmHWM");
    if (!reset || base < 0 || peak < 0) {
      ioState.SkipWithError("peak resident size not readable here");
      ioState.ResumeTiming();
      break;
    }
    worstPeak = std::max(worstPeak, peak - base);
    ioState.ResumeTiming();
  }
  ioState.counters["peak_rss_bytes"] = static_cast<double>(worstPeak);
  // A set is interpreted one document at a time: its peak is that of its
  // heaviest document, so a ratio to the whole set would mean nothing.
  if (ipInput->documents.size() == 1) {
    ioState.counters["peak_rss_over_doc"] =
        static_cast<double>(worstPeak) / static_cast<double>(std::max<std::size_t>(ipInput->bytes, 1));
  }
}
#endif

// A hostile document: iRoots roots, each a chain of definitions that uses
// the previous level twice for iLevels levels. The document budget stops
// it early; it answers E_BOUNDS, so its failed_result is 1.
std::string GenerateDoublingRoots(int iRoots, int iLevels) {
  std::string root = R"(<svg><defs><g id="g0"><rect width="1" height="1"/></g>)";
  for (int level = 1; level <= iLevels; ++level) {
    std::string use = "<use xlink:href=\"#g" + std::to_string(level - 1) + "\"/>";
    root += "<g id=\"g" + std::to_string(level) + "\">" + use + use + "</g>";
  }
  root += "</defs><use xlink:href=\"#g" + std::to_string(iLevels) + "\"/></svg>";
  std::string doc = "<svg>";
  for (int i = 0; i < iRoots; ++i) doc += root;
  return doc + "</svg>";
}

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs;
  return inputs;
}

void PrepareInputs() {
  std::vector<Input>& inputs = Inputs();
  inputs.push_back({"icon", {kIcon}});
  inputs.push_back({"shapes20k", {GenerateDocument(20000)}});
  inputs.push_back({"paths3k", {GeneratePathDocument(3000, 200)}});
  inputs.push_back({"doubling100x19", {GenerateDoublingRoots(100, 19)}});

  std::filesystem::path corpus;
  if (const char* pOverride = std::getenv("VYR_BENCH_CORPUS")) {
    corpus = pOverride;
  } else {
#ifdef VYR_CORPUS_DIR
    corpus = std::filesystem::path(VYR_CORPUS_DIR) / "w3c-svg11" / "svg";
#endif
  }
  std::error_code error;
  if (!corpus.empty() && std::filesystem::is_directory(corpus, error)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus, error)) {
      if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    Input set{"corpus", {}};
    for (const auto& file : files) set.documents.push_back(ReadFile(file));
    if (!set.documents.empty()) inputs.push_back(std::move(set));
  } else {
    std::fprintf(stderr, "corpus folder not found (%s): corpus inputs skipped\n", corpus.string().c_str());
  }

  for (Input& input : inputs) {
    for (const std::string& doc : input.documents) input.bytes += doc.size();
    input.parseSeconds = MeasureParse(input);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PrepareInputs();
  for (const Input& input : Inputs()) {
    benchmark::RegisterBenchmark(("Parse/" + input.name).c_str(), BM_Parse, &input)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Interpret/" + input.name).c_str(), BM_Interpret, &input)
        ->Unit(benchmark::kMicrosecond);
#if defined(__linux__)
    benchmark::RegisterBenchmark(("PeakMemory/" + input.name).c_str(), BM_PeakMemory, &input)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
#endif
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
