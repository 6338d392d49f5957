#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VyrPreviewRenderer.h"
#include "VyrTestSupport.h"
#include "model/VyrPrtEltFactory.h"

namespace {

// What one document makes: its model as JSON, its failed checks, a digest
// of its pixels. Two threads must make the same.
struct Outcome {
  std::string json;
  std::string checks;
  std::size_t pixels = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome Describe(const VyrTestResult& iResult) {
  Outcome outcome;
  outcome.json = VyrRootsJson(iResult);
  for (const VyrCheckReport& report : iResult.checks) outcome.checks += report.expression + "\n";
  if (const VyrPrtImageElt* root = iResult.Root()) {
    VyrPreviewPixels pixels;
    VyrPreviewReport report;
    VyrPreviewOptions options;
    options.maxPixels = 200 * 200;
    if (VyrRenderPreviewPixels(*root, options, pixels, report))
      outcome.pixels = std::hash<std::string_view>{}(
          std::string_view(reinterpret_cast<const char*>(pixels.rgba.data()), pixels.rgba.size()));
  }
  return outcome;
}

Outcome Interpreted(const std::string& iDocument) { return Describe(VyrInterpretSnippet(iDocument)); }

// Documents that reach the shared parts: fonts, colour profiles, gradients,
// patterns, effects, uses of elements of other roots, failed checks.
std::vector<std::string> Documents() {
  const std::string open = R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )svg"
                           R"svg(width="120" height="90">)svg";
  std::vector<std::string> documents = {
      open + R"svg(<linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/>)svg"
             R"svg(</linearGradient><rect width="100" height="50" fill="url(#g)" stroke="black"/></svg>)svg",
      open + R"svg(<text x="5" y="40" font-family="serif" font-size="20">Threads <tspan font-weight="bold">)svg"
             R"svg(apart</tspan></text><text y="70" font-family="no such family, sans-serif">x</text></svg>)svg",
      open + R"svg(<defs><symbol id="s" viewBox="0 0 10 10"><circle cx="5" cy="5" r="4"/></symbol></defs>)svg"
             R"svg(<use xlink:href="#s" width="40" height="40"/><use xlink:href="#missing"/></svg>)svg",
      open + R"svg(<clipPath id="c"><circle cx="50" cy="40" r="30"/></clipPath><mask id="m"><rect width="60" )svg"
             R"svg(height="90" fill="white"/></mask><g clip-path="url(#c)" mask="url(#m)"><rect width="120" )svg"
             R"svg(height="90" fill="green"/></g></svg>)svg",
      open + R"svg(<marker id="k" markerWidth="4" markerHeight="4" refX="2" refY="2"><path d="M0 0L4 2 0 4z"/>)svg"
             R"svg(</marker><polyline points="10,10 60,50 110,10" fill="none" stroke="navy" marker-mid="url(#k)" )svg"
             R"svg(marker-end="url(#k)"/></svg>)svg",
      open + R"svg(<pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="5" )svg"
             R"svg(height="5" fill="orange"/></pattern><filter id="f"><feGaussianBlur stdDeviation="2"/></filter>)svg"
             R"svg(<ellipse cx="60" cy="45" rx="50" ry="30" fill="url(#p)" filter="url(#f)"/></svg>)svg",
      open + R"svg(<color-profile name="p" xlink:href="missing.icc"/><rect width="10" height="10" )svg"
             R"svg(fill="#102030 icc-color(p, 0.1, 0.2, 0.3)"/><use id="u" xlink:href="#u"/></svg>)svg",
      R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink">)svg"
      R"svg(<svg width="50" height="50"><path id="a" d="M0 0h40v40z"/></svg><svg width="50" height="50">)svg"
      R"svg(<clipPath id="b"><use xlink:href="#a"/></clipPath><rect width="50" height="50" clip-path="url(#b)"/>)svg"
      R"svg(</svg></svg>)svg",
  };
  // Real documents too, when the corpus is here.
  if (const std::string corpus = VyrCorpusDir(); !corpus.empty()) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus + "/w3c-svg11/svg"))
      if (entry.path().extension() == ".svg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size(); i += 12) {
      std::ifstream in(files[i], std::ios::binary);
      documents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return documents;
}

TEST(Threads, EightThreadsMakeWhatOneThreadMakes) {
  const std::vector<std::string> documents = Documents();
  std::vector<Outcome> expected;
  for (const std::string& document : documents) expected.push_back(Interpreted(document));
  ASSERT_NE(expected[6].checks, "");  // checks are reported, and must reach their own thread

  constexpr int kThreads = 8;
  constexpr int kRounds = 3;
  std::vector<std::vector<std::size_t>> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread starts at its own document, so that different
      // documents are interpreted at the same time.
      for (int round = 0; round < kRounds; ++round)
        for (std::size_t k = 0; k < documents.size(); ++k) {
          const std::size_t i = (k + static_cast<std::size_t>(t) * 3) % documents.size();
          if (!(Interpreted(documents[i]) == expected[i])) mismatches[t].push_back(i);
        }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(mismatches[t].empty()) << "thread " << t;
}

TEST(Threads, ModelsLetGoOnAnotherThreadGoBackToTheirPools) {
  const std::vector<std::string> documents = Documents();
  const Outcome expected = Interpreted(documents[0]);
  for (int round = 0; round < 4; ++round) {
    // Made here, dumped and dropped there, while this thread goes on.
    std::vector<VyrTestResult> made;
    for (int i = 0; i < 50; ++i) made.push_back(VyrInterpretSnippet(documents[i % documents.size()]));
    std::thread other([moved = std::move(made), &documents, &expected]() mutable {
      EXPECT_EQ(Describe(moved[0]), expected);
      moved.clear();
      // The other thread's own work is not disturbed by the returns.
      EXPECT_EQ(Interpreted(documents[0]), expected);
    });
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Interpreted(documents[0]), expected);
    other.join();
  }
  // The returned slots are taken back: nothing of these models stays live.
  VyrPrtEltFactory::Get().TrimPools();
  const VyrPrtEltPool* pool = VyrPrtEltFactory::Get().FindPool("VyrPrtRectangleElt");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetLiveCount(), 0);
}

TEST(Threads, ThreadsThatEndHandTheirStorageOn) {
  const std::string document = Documents()[0];
  const Outcome expected = Interpreted(document);
  // Many short threads, as a host's pool that starts and stops them: their
  // factories are taken over rather than piled up, and their models may
  // outlive them.
  std::vector<VyrTestResult> kept;
  for (int i = 0; i < 64; ++i) {
    std::thread([&] { kept.push_back(VyrInterpretSnippet(document)); }).join();
  }
  for (const VyrTestResult& result : kept) EXPECT_EQ(Describe(result), expected);
  kept.clear();
  VyrReleaseSVGKeptMemory();
}

}  // namespace
