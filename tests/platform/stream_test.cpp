#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "stream/VyrPrintInputStream.h"

namespace {

// Reads the whole stream the way the interpreter does: size from the end,
// then back to the start.
std::string ReadAll(VyrPrintInputStream& ioStream) {
  if (ioStream.Open("rb") < 0) return "<not opened>";
  ioStream.Seek(0, VyrPrintInputStream::FromEnd);
  std::string text(static_cast<std::size_t>(ioStream.Tell()), '\0');
  ioStream.Seek(0, VyrPrintInputStream::FromStart);
  text.resize(ioStream.Read(text.data(), text.size()));
  ioStream.Close();
  return text;
}

TEST(MemoryStreams, CopyAndViewReadTheSameBytesAndOnlyTheViewSeesLaterChanges) {
  std::string bytes = "<svg/>";
  VyrMemoryInputStream copy(bytes.data(), bytes.size());
  VyrMemoryViewInputStream view(bytes.data(), bytes.size());
  EXPECT_EQ(ReadAll(copy), "<svg/>");
  EXPECT_EQ(ReadAll(view), "<svg/>");
  // The view makes no copy: it reads the caller's bytes as they are now.
  bytes[1] = 'g';
  EXPECT_EQ(ReadAll(copy), "<svg/>");
  EXPECT_EQ(ReadAll(view), "<gvg/>");
  EXPECT_EQ(view.GetOpenCount(), 2);
  EXPECT_EQ(view.GetCloseCount(), 2);
}

TEST(MemoryStreams, ViewReadsPastTheEndAndBadSeeksAsFailures) {
  const char bytes[] = "abcdef";
  VyrMemoryViewInputStream view(bytes, 6);
  char buffer[8] = {};
  EXPECT_EQ(view.Read(buffer, 2), 0u) << "closed";
  ASSERT_EQ(view.Open("rb"), 0);
  EXPECT_EQ(view.Seek(4, VyrPrintInputStream::FromStart), 0);
  EXPECT_EQ(view.Read(buffer, 8), 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_FALSE(view.IsGood());
  view.Reset();
  EXPECT_EQ(view.Seek(-7, VyrPrintInputStream::FromEnd), -1);
  EXPECT_FALSE(view.IsGood());
  // A null view is an empty stream.
  VyrMemoryViewInputStream empty(nullptr, 5);
  EXPECT_EQ(ReadAll(empty), "");
}

// Appending reads what Read reads, onto the text's end, for the memory
// streams' own copy and for the generic one a file stream uses; a short read
// adds only what was there and fails the stream.
TEST(Streams, AppendToAddsWhatReadGives) {
  const std::string bytes = "<svg/>";
  const std::string path = ::testing::TempDir() + "vyr_stream_append.svg";
  {
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
  }
  VyrMemoryInputStream copy(bytes.data(), bytes.size());
  VyrMemoryViewInputStream view(bytes.data(), bytes.size());
  VyrFileInputStream file(path);
  for (VyrPrintInputStream* pStream : {static_cast<VyrPrintInputStream*>(&copy),
                                       static_cast<VyrPrintInputStream*>(&view),
                                       static_cast<VyrPrintInputStream*>(&file)}) {
    ASSERT_EQ(pStream->Open("rb"), 0) << pStream->ClassName();
    std::string text = "ab";
    text.reserve(16);
    EXPECT_EQ(pStream->AppendTo(text, 4), 4u) << pStream->ClassName();
    EXPECT_TRUE(pStream->IsGood()) << pStream->ClassName();
    EXPECT_EQ(pStream->AppendTo(text, 8), 2u) << pStream->ClassName();
    EXPECT_EQ(text, "ab<svg/>") << pStream->ClassName();
    EXPECT_FALSE(pStream->IsGood()) << pStream->ClassName();
    pStream->Close();
  }
  std::remove(path.c_str());
}

}  // namespace
