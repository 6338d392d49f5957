#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "VyrTestSupport.h"

namespace {

// Real documents nobody here wrote: each must interpret without a crash,
// a hang or a leak (the sanitizers watch), and give a root.
TEST(Corpus, EveryConformanceFileInterprets) {
  std::string corpus = VyrCorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "no shared corpus beside the project";
  std::filesystem::path folder = std::filesystem::path(corpus) / "w3c-svg11" / "svg";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    VyrTestOptions options;
    options.currentPath = entry.path().string();
    VyrTestResult result = VyrInterpretBytes(bytes, options);
    EXPECT_EQ(result.result, 0) << entry.path();
    EXPECT_GE(result.RootCount(), 1) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 500);
}

}  // namespace
