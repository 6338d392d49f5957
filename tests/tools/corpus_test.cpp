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

// An icon set: thousands of paths, groups and uses drawn by real tools.
// Nothing in them deserves a failed check.
TEST(Corpus, EveryIconOfAnInstalledIconSetInterprets) {
  const std::filesystem::path folder = "/usr/share/icons/breeze";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) GTEST_SKIP() << "no icon set installed";
  int files = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_symlink() || !it->is_regular_file() || it->path().extension() != ".svg") continue;
    std::ifstream file(it->path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    VyrTestOptions options;
    options.currentPath = it->path().string();
    VyrTestResult result = VyrInterpretBytes(bytes, options);
    EXPECT_EQ(result.result, 0) << it->path();
    EXPECT_EQ(result.RootCount(), 1) << it->path();
    EXPECT_TRUE(result.checks.empty()) << it->path() << ": " << result.checks.front().expression;
    ++files;
  }
  EXPECT_GT(files, 1000);
}

}  // namespace
