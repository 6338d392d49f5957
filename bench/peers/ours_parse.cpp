// Times this library on a list of documents, as the peer programs time
// theirs: every file is read into memory first, then each pass interprets
// them all (a memory stream, an interpreter, Interpret into a fresh model,
// all destroyed). Prints the best pass in seconds, and the best pass of
// pugixml's load_buffer over the same bytes (the floor).
//
//   vyr_peer_ours LIST PASSES      LIST: one path a line

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VyrMMediaSVGInterpreter.h"
#include "core/VyrObject.h"
#include "model/VyrPrintModel.h"
#include "stream/VyrPrintInputStream.h"

namespace {

std::vector<std::string> ReadList(const char* ipList) {
  std::vector<std::string> documents;
  std::ifstream list(ipList);
  for (std::string path; std::getline(list, path);) {
    std::ifstream file(path, std::ios::binary);
    documents.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return documents;
}

template <class Pass>
double Best(int iPasses, Pass&& iPass) {
  double best = 1e30;
  for (int pass = 0; pass < iPasses; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    iPass();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_peer_ours LIST PASSES\n");
    return 2;
  }
  const std::vector<std::string> documents = ReadList(argv[1]);
  const int passes = std::max(1, std::atoi(argv[2]));
  int failed = 0;
  const double ours = Best(passes, [&] {
    failed = 0;
    for (const std::string& doc : documents) {
      auto stream = VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryViewInputStream(doc.data(), doc.size()));
      VyrMMediaSVGInterpreter interpreter(stream.Get());
      auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
      VyrPrtModel* pModel = model.Get();
      if (interpreter.Interpret(&pModel) != 0) ++failed;
    }
  });
  const double parse = Best(passes, [&] {
    for (const std::string& doc : documents) {
      pugi::xml_document xml;
      xml.load_buffer(doc.data(), doc.size());
    }
  });
  std::printf("%.6f %.6f %d\n", ours, parse, failed);
  return 0;
}
