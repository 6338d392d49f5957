// Throughput of the interpreter against the XML parse it starts with.
//
// For each input there are three benchmarks on the same bytes:
//   Parse/<input>       pugixml's load_buffer alone (the floor: no DOM
//                       wrapping, no model)
//   Interpret/<input>   a memory view stream, the interpreter on it and
//                       Interpret into a fresh model, destroyed each iteration
//   PeakMemory/<input>  one interpretation per iteration; "peak_rss_bytes" is
//                       the peak resident memory it added and, for a single
//                       document, "peak_rss_over_doc" that peak over the
//                       document size (Linux only)
// Interpret reports "ratio_to_parse": its time per iteration over the parse
// time of the same input, measured once when the input is first used, and
// "page_faults": the minor page faults of one iteration, each a first touch
// of memory the process had not used or had given back.
//
// FixedMemory/<input> (the icon and an empty svg): "fixed_heap_bytes", the
// heap bytes one interpretation takes at its peak with nothing kept from an
// earlier one.
//
// Inputs: a small icon, an empty svg, a generated document of 20,000 shapes, a generated
// document of 3,000 paths with long path data, an editor's export (entities
// and a large metadata block), 100 roots of doubling use chains (a hostile
// case), the conformance corpus and the icon theme (every *.svg of each,
// interpreted one by one as a set), and a single large illustration
// assembled from the theme's icons. VYR_BENCH_CORPUS and VYR_BENCH_ICONS
// override the two folders; inputs whose folder is absent are skipped.
//
// Growth families, one input per size N, interpreted with budgets raised
// past N so that the whole document is read:
//   rects/N   N sibling rectangles               "ns_per_element"
//   path/N    one path of N segments              "ns_per_segment"
//   uses/N    N uses, each of its own definition  "ns_per_use"
//   sprites/N N nested svg elements, each clipped  "ns_per_sprite"
//             by a use of its own path
// Interpret on them also fits the complexity (the _BigO and _RMS rows).
//
// Inputs are generated or read when one of their benchmarks first runs, so
// a filter that picks one input prepares only that one.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/resource.h>
#endif

#include "VyrMMediaSVGInterpreter.h"
#include "heap_counter.h"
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
// A 16-colour palette, so that the growth runs measure elements and
// segments rather than the colour table.
constexpr unsigned kPalette[16] = {0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f,
                                   0xbcbd22, 0x17becf, 0x393b79, 0x637939, 0x8c6d31, 0x843c39, 0x7b4173, 0x3182bd};

std::string GenerateRects(std::int64_t iCount) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(iCount) * 64 + 128);
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n";
  char line[128];
  for (std::int64_t i = 0; i < iCount; ++i) {
    std::snprintf(line, sizeof line, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%06x\"/>\n",
                  static_cast<int>(i % 1000), static_cast<int>(i / 1000 % 1000), static_cast<int>(1 + i % 7),
                  static_cast<int>(1 + i % 5), kPalette[i % 16]);
    doc += line;
  }
  return doc + "</svg>\n";
}

// A document as some editors export it: the namespace and a style declared
// as entities of the DOCTYPE, 10,000 rectangles and 4 MB of private data
// in metadata that the model does not keep. Its text is expanded before
// it is parsed, so the parse, not the model, sets its peak.
std::string GenerateEditorExport() {
  std::string rects = GenerateRects(10000);
  const std::string_view kNamespace = "\"http://www.w3.org/2000/svg\"";
  rects.replace(rects.find(kNamespace), kNamespace.size(), "\"&ns_svg;\" style=\"&st0;\"");
  rects.insert(rects.find("<rect"), "<metadata>" + std::string(4000000, 'x') + "</metadata>\n");
  return "<!DOCTYPE svg [\n<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n<!ENTITY st0 \"stroke:none\">\n]>\n" +
         rects;
}

// One path whose data holds iSegments commands after its first move, one
// segment each: lines, curves with their smooth forms and arcs, mixed.
std::string GeneratePathOfSegments(std::int64_t iSegments) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(iSegments) * 14 + 256);
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">\n"
         "<path fill=\"none\" stroke=\"#333\" d=\"M500,500";
  char piece[64];
  for (std::int64_t i = 0; i < iSegments; ++i) {
    const int a = static_cast<int>(i % 13) - 6, b = static_cast<int>(i % 11) - 5;
    switch (i % 8) {
      case 0: std::snprintf(piece, sizeof piece, " l%d,%d", a, b); break;
      case 1: std::snprintf(piece, sizeof piece, " h%d", a); break;
      case 2: std::snprintf(piece, sizeof piece, " v%d", b); break;
      case 3: std::snprintf(piece, sizeof piece, " c1,%d %d,2 %d,%d", b, a, a, b); break;
      case 4: std::snprintf(piece, sizeof piece, " s%d,1 %d,%d", a, b, a); break;
      case 5: std::snprintf(piece, sizeof piece, " q2,%d %d,%d", b, a, b); break;
      case 6: std::snprintf(piece, sizeof piece, " t%d,%d", b, a); break;
      default: std::snprintf(piece, sizeof piece, " a3,2 0 0 1 %d,%d", a == 0 ? 1 : a, b); break;
    }
    doc += piece;
  }
  return doc + "\"/>\n</svg>\n";
}

// iCount definitions and one use of each, the uses in a scrambled order so
// that no lookup is helped by following the definitions' order.
std::string GenerateUses(std::int64_t iCount) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(iCount) * 110 + 256);
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
         " width=\"1000\" height=\"1000\">\n<defs>\n";
  char line[128];
  for (std::int64_t i = 0; i < iCount; ++i) {
    std::snprintf(line, sizeof line, "<rect id=\"d%lld\" width=\"%d\" height=\"%d\" fill=\"#%06x\"/>\n",
                  static_cast<long long>(i), static_cast<int>(1 + i % 7), static_cast<int>(1 + i % 5),
                  kPalette[i % 16]);
    doc += line;
  }
  doc += "</defs>\n";
  for (std::int64_t i = 0; i < iCount; ++i) {
    // 7919 is prime and divides no power of ten: a permutation of the ids.
    const std::int64_t id = i * 7919 % iCount;
    std::snprintf(line, sizeof line, "<use xlink:href=\"#d%lld\" x=\"%d\" y=\"%d\"/>\n", static_cast<long long>(id),
                  static_cast<int>(i % 1000), static_cast<int>(i / 1000 % 1000));
    doc += line;
  }
  return doc + "</svg>\n";
}

std::string ReadFile(const std::filesystem::path& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The *.svg regular files under iFolder (symbolic links, which only repeat
// other files, left out), sorted by their path inside it.
std::vector<std::filesystem::path> SvgFiles(const std::filesystem::path& iFolder, bool iRecursive) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  auto take = [&files](const std::filesystem::directory_entry& iEntry) {
    if (iEntry.is_regular_file() && !iEntry.is_symlink() && iEntry.path().extension() == ".svg")
      files.push_back(iEntry.path());
  };
  if (iRecursive) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(iFolder, error)) take(entry);
  } else {
    for (const auto& entry : std::filesystem::directory_iterator(iFolder, error)) take(entry);
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct StringWriter : pugi::xml_writer {
  std::string* out;
  explicit StringWriter(std::string* iopOut) : out(iopOut) {}
  void write(const void* ipData, std::size_t iSize) override { out->append(static_cast<const char*>(ipData), iSize); }
};

std::string EscapeAttribute(const char* ipValue) {
  std::string escaped;
  for (const char* p = ipValue; *p; ++p) {
    switch (*p) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += *p; break;
    }
  }
  return escaped;
}

// Gives every identifier of one icon, and every reference to one, the
// icon's own prefix, so that the assembled icons keep their own gradients.
void PrefixIdentifiers(pugi::xml_node ioNode, const std::string& iPrefix) {
  for (pugi::xml_attribute attribute : ioNode.attributes()) {
    const std::string name = attribute.name();
    std::string value = attribute.value();
    if (name == "id") {
      value = iPrefix + value;
    } else if ((name == "xlink:href" || name == "href") && !value.empty() && value[0] == '#') {
      value = "#" + iPrefix + value.substr(1);
    }
    for (std::size_t at = value.find("url(#"); at != std::string::npos; at = value.find("url(#", at + 5)) {
      value.insert(at + 5, iPrefix);
    }
    attribute.set_value(value.c_str());
  }
  for (pugi::xml_node child : ioNode.children()) {
    if (child.type() == pugi::node_element) PrefixIdentifiers(child, iPrefix);
  }
}

// One large drawing of about iTargetBytes: icons of the theme, each placed
// as a translated and scaled group in a grid. The icons are taken with a
// stride through the sorted list, so that every part of the theme shows.
std::string AssembleIllustration(const std::vector<std::filesystem::path>& iFiles, std::size_t iTargetBytes) {
  constexpr int kColumns = 32;
  constexpr double kCell = 72;
  constexpr std::uintmax_t kMaxIconBytes = 64 * 1024;
  std::uintmax_t total = 0;
  std::error_code error;
  for (const auto& file : iFiles) total += std::filesystem::file_size(file, error);
  const std::size_t stride = std::max<std::size_t>(1, static_cast<std::size_t>(total / iTargetBytes));
  std::string body;
  StringWriter writer(&body);
  int placed = 0;
  for (std::size_t offset = 0; offset < stride && body.size() < iTargetBytes; ++offset) {
    for (std::size_t i = offset; i < iFiles.size() && body.size() < iTargetBytes; i += stride) {
      if (std::filesystem::file_size(iFiles[i], error) > kMaxIconBytes) continue;
      const std::string text = ReadFile(iFiles[i]);
      pugi::xml_document icon;
      if (!icon.load_buffer(text.data(), text.size())) continue;
      pugi::xml_node root = icon.document_element();
      if (std::string(root.name()) != "svg") continue;
      double size = 0;
      double box[4] = {0, 0, 0, 0};
      if (std::sscanf(root.attribute("viewBox").value(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &box[0], &box[1], &box[2],
                      &box[3]) == 4) {
        size = std::max(box[2], box[3]);
      } else {
        size = std::max(root.attribute("width").as_double(), root.attribute("height").as_double());
      }
      const double scale = size > 0 ? 64 / size : 1;
      const std::string prefix = std::to_string(placed).insert(0, 1, 'i').append(1, '-');
      PrefixIdentifiers(root, prefix);
      char group[160];
      std::snprintf(group, sizeof group, "<g id=\"%sicon\" transform=\"translate(%g,%g) scale(%g)\"",
                    prefix.c_str(), (placed % kColumns) * kCell + 4, (placed / kColumns) * kCell + 4, scale);
      body += group;
      for (pugi::xml_attribute attribute : root.attributes()) {
        const std::string name = attribute.name();
        const bool declaration = name.rfind("xmlns:", 0) == 0;
        const bool presentation = name.find(':') == std::string::npos && name != "xmlns" && name != "width" &&
                                  name != "height" && name != "viewBox" && name != "id" && name != "version" &&
                                  name != "x" && name != "y" && name != "preserveAspectRatio" &&
                                  name != "enable-background" && name != "baseProfile";
        if (!declaration && !presentation) continue;
        body += " " + name + "=\"" + EscapeAttribute(attribute.value()) + "\"";
      }
      body += ">";
      for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element) child.print(writer, "", pugi::format_raw);
      }
      body += "</g>\n";
      ++placed;
    }
  }
  const int rows = (placed + kColumns - 1) / kColumns;
  char header[320];
  std::snprintf(header, sizeof header,
                "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""
                " xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%g\" height=\"%g\" viewBox=\"0 0 %g %g\">\n",
                kColumns * kCell, rows * kCell, kColumns * kCell, rows * kCell);
  std::string doc = header;
  doc += body;
  doc += "</svg>\n";
  return doc;
}

// One input: one or more documents handled together per iteration, made
// when one of its benchmarks first runs.
struct Input {
  std::string name;
  std::function<std::vector<std::string>()> make;
  const char* perUnitCounter = nullptr;  // time per element or segment, when set
  std::int64_t units = 0;
  VyrSVGLimits limits;
  bool prepared = false;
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
    // The documents stay in memory: the stream reads them where they are.
    VyrSmartPtr<VyrPrintInputStream> stream =
        VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(doc.data(), doc.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    interpreter.SetLimits(iInput.limits);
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

Input& Prepared(Input& ioInput) {
  if (!ioInput.prepared) {
    ioInput.documents = ioInput.make();
    ioInput.make = nullptr;
    for (const std::string& doc : ioInput.documents) ioInput.bytes += doc.size();
    ioInput.parseSeconds = MeasureParse(ioInput);
    ioInput.prepared = true;
  }
  return ioInput;
}

void BM_Parse(benchmark::State& ioState, const Input& iInput) {
  for (auto _ : ioState) {
    if (!ParseAll(iInput)) {
      ioState.SkipWithError("pugixml rejected an input");
      break;
    }
  }
  ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * iInput.bytes));
}

// Minor page faults of the process so far: first touches of fresh memory,
// which the kernel fills with zeros (Linux; 0 elsewhere).
long MinorFaults() {
#if defined(__linux__)
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_minflt;
#endif
  return 0;
}

void BM_Interpret(benchmark::State& ioState, const Input& iInput) {
  using Clock = std::chrono::steady_clock;
  HRESULT worst = 0;
  const long faultsBefore = MinorFaults();
  const auto start = Clock::now();
  for (auto _ : ioState) {
    const HRESULT hr = InterpretAll(iInput);
    if (hr != 0) worst = hr;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const long faults = MinorFaults() - faultsBefore;
  ioState.SetBytesProcessed(static_cast<std::int64_t>(ioState.iterations() * iInput.bytes));
  if (ioState.iterations() > 0) {
    const double perIteration = elapsed / static_cast<double>(ioState.iterations());
    ioState.counters["page_faults"] = static_cast<double>(faults) / static_cast<double>(ioState.iterations());
    if (iInput.parseSeconds > 0) ioState.counters["ratio_to_parse"] = perIteration / iInput.parseSeconds;
    if (iInput.perUnitCounter && iInput.units > 0) {
      ioState.counters[iInput.perUnitCounter] = perIteration * 1e9 / static_cast<double>(iInput.units);
    }
  }
  if (iInput.units > 0) ioState.SetComplexityN(iInput.units);
  // The sets hold documents the interpreter may refuse; the others must pass.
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

void BM_PeakMemory(benchmark::State& ioState, const Input& iInput) {
  // One run first, so that one-time allocations of the process (element
  // factory blocks, tables) do not count and the order of the runs does not matter.
  InterpretAll(iInput);
  long worstPeak = 0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    // The blocks the factory keeps between models count in the peak.
    VyrPrtEltFactory::Get().TrimPools();
    malloc_trim(0);
    const long base = ReadStatusBytes("VmRSS");
    const bool reset = ResetPeakRss();
    ioState.ResumeTiming();
    InterpretAll(iInput);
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
  if (iInput.documents.size() == 1) {
    ioState.counters["peak_rss_over_doc"] =
        static_cast<double>(worstPeak) / static_cast<double>(std::max<std::size_t>(iInput.bytes, 1));
  }
}
#endif

// The heap one interpretation takes beyond what was live before it, with
// nothing kept from an earlier document (no pool block, no cached block):
// for a small document this is the fixed cost of an interpretation.
// "fixed_heap_bytes" is the peak of the heaviest iteration, on this thread.
void BM_FixedMemory(benchmark::State& ioState, const Input& iInput) {
  std::size_t worst = 0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    VyrReleaseSVGKeptMemory();
    const std::size_t base = BenchHeapLive();
    BenchHeapResetPeak();
    ioState.ResumeTiming();
    InterpretAll(iInput);
    ioState.PauseTiming();
    worst = std::max(worst, BenchHeapPeak() - base);
    ioState.ResumeTiming();
  }
  ioState.counters["fixed_heap_bytes"] = static_cast<double>(worst);
  ioState.counters["doc_bytes"] = static_cast<double>(iInput.bytes);
}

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

// N nested svg elements, each with a path, a clip path that uses it, a
// clipped rectangle and 20 more paths: the shape of a sprite sheet whose
// sprites each clip to their own outline.
std::string GenerateSprites(std::int64_t iCount) {
  std::string doc;
  doc.reserve(static_cast<std::size_t>(iCount) * 900 + 256);
  doc += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";
  char line[256];
  for (std::int64_t i = 0; i < iCount; ++i) {
    const auto n = static_cast<long long>(i);
    std::snprintf(line, sizeof line,
                  "<svg viewBox=\"0 0 10 10\" x=\"%d\" y=\"%d\" width=\"10\" height=\"10\">"
                  "<path id=\"p%lld\" d=\"M1 1h8v8h-8z\"/><clipPath id=\"c%lld\"><use xlink:href=\"#p%lld\"/></clipPath>",
                  static_cast<int>(i % 100 * 10), static_cast<int>(i / 100 * 10), n, n, n);
    doc += line;
    std::snprintf(line, sizeof line, "<rect width=\"10\" height=\"10\" clip-path=\"url(#c%lld)\"/>", n);
    doc += line;
    for (int k = 0; k < 20; ++k) {
      std::snprintf(line, sizeof line, "<path d=\"M%d %d l1 0 0 1z\" fill=\"#%06x\"/>", k % 9, k / 3,
                    kPalette[(i + k) % 16]);
      doc += line;
    }
    doc += "</svg>\n";
  }
  return doc + "</svg>\n";
}

// Stable addresses: the registered benchmarks hold references.
std::deque<Input>& Inputs() {
  static std::deque<Input> inputs;
  return inputs;
}

void AddInput(std::string iName, std::function<std::vector<std::string>()> iMake) {
  Input& input = Inputs().emplace_back();
  input.name = std::move(iName);
  input.make = std::move(iMake);
}

struct Family {
  std::string name;
  std::map<std::int64_t, Input> bySize;
};

std::deque<Family>& Families() {
  static std::deque<Family> families;
  return families;
}

std::filesystem::path FolderSetting(const char* ipVariable, std::filesystem::path iDefault) {
  if (const char* pOverride = std::getenv(ipVariable)) return pOverride;
  return iDefault;
}

void AddFolderInputs() {
  std::filesystem::path corpus;
#ifdef VYR_CORPUS_DIR
  corpus = std::filesystem::path(VYR_CORPUS_DIR) / "w3c-svg11" / "svg";
#endif
  corpus = FolderSetting("VYR_BENCH_CORPUS", corpus);
  const std::filesystem::path icons = FolderSetting("VYR_BENCH_ICONS", "/usr/share/icons/breeze");
  std::error_code error;

  auto readAll = [](const std::vector<std::filesystem::path>& iFiles) {
    std::vector<std::string> documents;
    for (const auto& file : iFiles) documents.push_back(ReadFile(file));
    return documents;
  };
  if (!corpus.empty() && std::filesystem::is_directory(corpus, error)) {
    AddInput("corpus", [corpus, readAll] { return readAll(SvgFiles(corpus, false)); });
  } else {
    std::fprintf(stderr, "corpus folder not found (%s): corpus input skipped\n", corpus.string().c_str());
  }
  if (std::filesystem::is_directory(icons, error)) {
    AddInput("breeze", [icons, readAll] { return readAll(SvgFiles(icons, true)); });
    AddInput("illustration", [icons] { return std::vector<std::string>{AssembleIllustration(SvgFiles(icons, true), 1 << 20)}; });
  } else {
    std::fprintf(stderr, "icon folder not found (%s): breeze and illustration inputs skipped\n",
                 icons.string().c_str());
  }
}

void AddFamily(const std::string& iName, const char* ipCounter, std::string (*ipGenerate)(std::int64_t),
               std::initializer_list<std::int64_t> iSizes, std::uint64_t iElementsPerUnit = 4) {
  Family& family = Families().emplace_back();
  family.name = iName;
  for (const std::int64_t size : iSizes) {
    Input& input = family.bySize[size];
    input.name = iName + "/" + std::to_string(size);
    input.make = [ipGenerate, size] { return std::vector<std::string>{ipGenerate(size)}; };
    input.perUnitCounter = ipCounter;
    input.units = size;
    // The runs measure growth, not the budgets: room for the whole document.
    const auto room = static_cast<std::uint64_t>(size) * iElementsPerUnit + 16;
    input.limits.maxElements = std::max(input.limits.maxElements, room);
    input.limits.maxReferencedElements = std::max(input.limits.maxReferencedElements, room);
    input.limits.maxPathSegments = std::max(input.limits.maxPathSegments, room);
  }
}

void RegisterInput(Input& ioInput) {
  Input* pInput = &ioInput;
  benchmark::RegisterBenchmark(("Parse/" + ioInput.name).c_str(),
                               [pInput](benchmark::State& ioState) { BM_Parse(ioState, Prepared(*pInput)); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("Interpret/" + ioInput.name).c_str(),
                               [pInput](benchmark::State& ioState) { BM_Interpret(ioState, Prepared(*pInput)); })
      ->Unit(benchmark::kMicrosecond);
#if defined(__linux__)
  benchmark::RegisterBenchmark(("PeakMemory/" + ioInput.name).c_str(),
                               [pInput](benchmark::State& ioState) { BM_PeakMemory(ioState, Prepared(*pInput)); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
#endif
}

void RegisterFixedMemory(Input& ioInput) {
  Input* pInput = &ioInput;
  benchmark::RegisterBenchmark(("FixedMemory/" + ioInput.name).c_str(),
                               [pInput](benchmark::State& ioState) { BM_FixedMemory(ioState, Prepared(*pInput)); })
      ->Unit(benchmark::kMicrosecond)
      ->Iterations(5);
}

void RegisterFamily(Family& ioFamily) {
  Family* pFamily = &ioFamily;
  auto pick = [pFamily](const benchmark::State& iState) -> Input& {
    return Prepared(pFamily->bySize.at(iState.range(0)));
  };
  auto* parse = benchmark::RegisterBenchmark(("Parse/" + ioFamily.name).c_str(),
                                             [pick](benchmark::State& ioState) { BM_Parse(ioState, pick(ioState)); });
  auto* interpret = benchmark::RegisterBenchmark(
      ("Interpret/" + ioFamily.name).c_str(), [pick](benchmark::State& ioState) { BM_Interpret(ioState, pick(ioState)); });
  parse->Unit(benchmark::kMillisecond);
  interpret->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
#if defined(__linux__)
  auto* peak = benchmark::RegisterBenchmark(
      ("PeakMemory/" + ioFamily.name).c_str(), [pick](benchmark::State& ioState) { BM_PeakMemory(ioState, pick(ioState)); });
  peak->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
  for (const auto& entry : ioFamily.bySize) {
    parse->Arg(entry.first);
    interpret->Arg(entry.first);
#if defined(__linux__)
    peak->Arg(entry.first);
#endif
  }
}

void RegisterAll() {
  AddInput("icon", [] { return std::vector<std::string>{kIcon}; });
  AddInput("empty", [] { return std::vector<std::string>{R"(<svg xmlns="http://www.w3.org/2000/svg"/>)"}; });
  AddInput("shapes20k", [] { return std::vector<std::string>{GenerateDocument(20000)}; });
  AddInput("paths3k", [] { return std::vector<std::string>{GeneratePathDocument(3000, 200)}; });
  AddInput("export", [] { return std::vector<std::string>{GenerateEditorExport()}; });
  AddInput("doubling100x19", [] { return std::vector<std::string>{GenerateDoublingRoots(100, 19)}; });
  AddFolderInputs();
  AddFamily("rects", "ns_per_element", GenerateRects, {1000, 10000, 100000, 1000000});
  AddFamily("path", "ns_per_segment", GeneratePathOfSegments, {1000, 10000, 100000, 1000000});
  AddFamily("uses", "ns_per_use", GenerateUses, {1000, 10000, 100000});
  AddFamily("sprites", "ns_per_sprite", GenerateSprites, {250, 1000, 4000, 16000}, 32);
  for (Input& input : Inputs()) RegisterInput(input);
  for (Input& input : Inputs())
    if (input.name == "icon" || input.name == "empty") RegisterFixedMemory(input);
  for (Family& family : Families()) RegisterFamily(family);
}

}  // namespace

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(&BenchHeapAllocate, &BenchHeapFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
