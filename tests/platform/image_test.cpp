/*
 * These tests check the BMP reader, the pixel image class, Base64 decoding, path handling and the
 * read-only file against small inputs built in memory or in the temporary folder. The BMP tests
 * assemble file bytes by hand, pass them through ReadBMP and compare single pixels with At, so the
 * expected values follow from the bytes written above them. Tests of refused input expect a null
 * result or a failure status, and several hold a VyrCheckCapture while the refusals happen. File
 * tests use names that carry the running test's name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../module/images_fixture.h"
#include "VyrTestSupport.h"
#include "core/VyrBase64.h"
#include "core/VyrCheck.h"
#include "image/VyrPixelImage.h"
#include "system/VyrFileSystem.h"

using namespace images_fixture;

namespace {

struct Pixel {
  int r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& ioOut, const Pixel& iPixel) {
  return ioOut << "(" << iPixel.r << "," << iPixel.g << "," << iPixel.b << "," << iPixel.a << ")";
}

// Reads four bytes a pixel from rows that follow each other without padding, so it fits only
// images in the RGBA layout, and iX and iY must lie inside the image. In an image 3 wide, pixel
// (1, 1) starts at byte (1 * 3 + 1) * 4 = 16. The row is widened to size_t first so that the
// product is not cut to 32 bits.
Pixel At(const VyrPixelImage& iImage, std::uint32_t iX, std::uint32_t iY) {
  const unsigned char* p = iImage.GetPixels() + (std::size_t{iY} * iImage.GetWidth() + iX) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The smart pointer takes over the raw pointer the reader returns. Refused data gives an empty
// pointer, so callers test it before they look at a pixel.
VyrSmartPtr<VyrPixelImage> ReadBMP(const std::string& iBytes) {
  return VyrSmartPtr<VyrPixelImage>::Adopt(
      ReadMemBMPPixelImage(reinterpret_cast<const unsigned char*>(iBytes.data()), iBytes.size(), 0));
}

// A palette of blue, green, red, unused entries, as a BMP stores them.
std::string Palette(std::initializer_list<std::uint32_t> iColours) {
  std::string bytes;
  for (std::uint32_t colour : iColours) PutU32(bytes, colour);  // 0x00RRGGBB, little-endian: B G R 0
  return bytes;
}

TEST(BMPReader, ReadsPaletteAndRunLengthForms) {
  const std::uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
  // 8 bits, 3 by 2, bottom row first: rows padded to 4 bytes.
  std::string eight = BMPHeaders(3, 2, 8, 0, 3, 8) + Palette({red, green, blue});
  // The bottom row holds indices 0, 1, 2 and one padding byte, which makes (1, 1) green; the top
  // row is index 2 three times, so blue. The explicit lengths matter because the text contains
  // zero bytes, at which a plain C string would end.
  eight += std::string("\x00\x01\x02\x00", 4) + std::string("\x02\x02\x02\x00", 4);
  // 1 bit, 3 by 1: bits 1 0 1 from the high end.
  std::string one = BMPHeaders(3, 1, 1, 0, 2, 4) + Palette({red, blue}) + std::string("\xA0\x00\x00\x00", 4);
  // Run lengths of 8 bits, 4 by 2. Bottom row: a run of two, three literal
  // pixels (the third falls past the row and is dropped, the count padded
  // to a word), the end of the line. Top row: a skip of two columns, a run
  // of one, the end of the image.
  std::string rle8 = BMPHeaders(4, 2, 8, 1, 2, 18) + Palette({red, green});
  // Ten bytes here and eight in the next line make the 18 given in the header. The run puts green
  // at x = 0 and 1, then the literals put red at x = 2 and green at x = 3.
  rle8 += std::string("\x02\x01" "\x00\x03\x00\x01\x00\x00" "\x00\x00", 10);
  rle8 += std::string("\x00\x02\x02\x00" "\x01\x01" "\x00\x01", 8);
  // Run lengths of 4 bits, 3 by 1: a run of three alternating 1 and 0.
  std::string rle4 = BMPHeaders(3, 1, 4, 2, 2, 4) + Palette({red, green}) + std::string("\x03\x10\x00\x01", 4);
  // Rows top first (negative height), 24 bits.
  std::string topDown = BMPHeaders(1, -2, 24, 0, 0, 8) + std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);
  // Coordinates count from the top left whatever order the file stores its rows in, so y = 1 is
  // the bottom row of the two-row images. A pixel that the run lengths skip stays all zero,
  // opacity included, while a painted one has opacity 255.
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t x, y;
    Pixel expected;
  } cases[] = {
      {"8 bits, top row", eight, 0, 0, {0, 0, 255, 255}},
      {"8 bits, bottom row", eight, 1, 1, {0, 255, 0, 255}},
      {"1 bit", one, 0, 0, {0, 0, 255, 255}},
      {"1 bit", one, 1, 0, {255, 0, 0, 255}},
      {"run length 8, run", rle8, 1, 1, {0, 255, 0, 255}},
      {"run length 8, literal", rle8, 2, 1, {255, 0, 0, 255}},
      {"run length 8, literal", rle8, 3, 1, {0, 255, 0, 255}},
      {"run length 8, skipped", rle8, 0, 0, {0, 0, 0, 0}},
      {"run length 8, after the skip", rle8, 2, 0, {0, 255, 0, 255}},
      {"run length 4", rle4, 0, 0, {0, 255, 0, 255}},
      {"run length 4", rle4, 1, 0, {255, 0, 0, 255}},
      {"top down", topDown, 0, 0, {255, 0, 0, 255}},
      {"top down", topDown, 0, 1, {0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    VyrSmartPtr<VyrPixelImage> sImage = ReadBMP(c.bytes);
    ASSERT_TRUE(sImage) << c.name;
    EXPECT_EQ(At(*sImage, c.x, c.y), c.expected) << c.name << " at " << c.x << "," << c.y;
  }
}

TEST(BMPReader, ReadsBitFieldsWithOpacity) {
  // A 108-byte header: masks for red, green, blue and opacity inside it.
  std::string bytes = "BM";
  PutU32(bytes, 14 + 108 + 4), PutU32(bytes, 0), PutU32(bytes, 14 + 108);
  PutU32(bytes, 108), PutU32(bytes, 1), PutU32(bytes, 1), PutU16(bytes, 1), PutU16(bytes, 32);
  PutU32(bytes, 3), PutU32(bytes, 4), PutU32(bytes, 0), PutU32(bytes, 0), PutU32(bytes, 0), PutU32(bytes, 0);
  PutU32(bytes, 0x00FF0000), PutU32(bytes, 0x0000FF00), PutU32(bytes, 0x000000FF), PutU32(bytes, 0xFF000000);
  // The fields so far take 40 bytes and the four masks 16, so 52 zero bytes fill the header up to
  // the 108 it declares. The pixel offset of 14 + 108 written above relies on that.
  bytes.append(108 - 56, '\0');  // colour space and the rest
  // Under the masks this word splits into opacity 0x80, red 0x10, green 0x20 and blue 0x30.
  PutU32(bytes, 0x80102030);
  VyrSmartPtr<VyrPixelImage> sImage = ReadBMP(bytes);
  ASSERT_TRUE(sImage);
  EXPECT_EQ(At(*sImage, 0, 0), (Pixel{0x10, 0x20, 0x30, 0x80}));
}

TEST(BMPReader, RefusesDataThatRunsPastTheBuffer) {
  VyrCheckCapture capture;
  const std::string palette = Palette({0xFF0000, 0x00FF00});
  // Each case breaks one rule. The literal run announces nine pixels and supplies one. The
  // 300-colour palette is present in full, 300 * 4 = 1200 bytes, so it is the count, above the 256
  // that 8 bits can index, that must be refused. The most negative height has no positive
  // counterpart in 32 bits.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a run length with no end", BMPHeaders(4, 2, 8, 1, 2, 2) + palette + std::string("\x02\x01", 2)},
      {"literal pixels past the end", BMPHeaders(4, 2, 8, 1, 2, 2) + palette + std::string("\x00\x09\x01", 3)},
      {"a palette past the end", BMPHeaders(4, 2, 8, 0, 200, 0)},
      {"a palette of 300 colours", BMPHeaders(1, 1, 8, 0, 300, 4) + std::string(1200 + 4, '\0')},
      {"top-down run lengths", BMPHeaders(4, -2, 8, 1, 2, 2) + palette + std::string("\x00\x01", 2)},
      {"a header size of 7", [] {
         std::string bytes = BMPHeaders(1, 1, 24, 0, 0, 4) + std::string(4, '\0');
         // The file header takes 14 bytes, so this is the lowest byte of the header size that
         // follows it.
         bytes[14] = 7;
         return bytes;
       }()},
      {"the most negative height", BMPHeaders(1, INT32_MIN, 24, 0, 0, 4) + std::string(4, '\0')},
  };
  for (const Case& c : cases) EXPECT_FALSE(ReadBMP(c.bytes)) << c.name;
  // A refusal must also be reported, not just return null; a case may report more than once, hence
  // the lower bound.
  EXPECT_GE(capture.Reports().size(), std::size(cases));
}

TEST(PixelImage, ConvertedCopyHasFourBytesAPixelOpacityLast) {
  VyrSmartPtr<VyrPixelImage> sGray = VyrSmartPtr<VyrPixelImage>::Adopt(VyrPixelImage::Create(2, 1, VyrPixelImage::kFormatGray));
  ASSERT_TRUE(sGray);
  // Grey has one byte a pixel, so index 1 is the pixel at (1, 0).
  sGray->GetPixels()[1] = 77;
  VyrSmartPtr<VyrPixelImage> sCopy = VyrSmartPtr<VyrPixelImage>::Adopt(sGray->CreateConvertedCopy());
  ASSERT_TRUE(sCopy);
  EXPECT_EQ(sCopy->GetFormat(), VyrPixelImage::kFormatRGBA);
  EXPECT_EQ(At(*sCopy, 1, 0), (Pixel{77, 77, 77, 255}));
  // The format code only changes where the bytes fit it.
  EXPECT_FALSE(sGray->SetFormat(VyrPixelImage::kFormatRGBA));
  EXPECT_TRUE(sCopy->SetFormat(VyrPixelImage::kFormatRGBA));
}

TEST(PixelImage, FilesAreToldByTheirContent) {
  const std::string png = EncodePNG(1, 1, Solid(1, 1, 1, 2, 3));
  const std::string path = VyrWriteTempFile("picture.bmp", png);  // the name says BMP
  VyrSmartPtr<VyrPixelImage> sImage = VyrSmartPtr<VyrPixelImage>::Adopt(VyrPixelImage::CreateFromFile(path.c_str(), 1, 0));
  ASSERT_TRUE(sImage);
  EXPECT_EQ(At(*sImage, 0, 0), (Pixel{1, 2, 3, 255}));
  VyrCheckCapture capture;
  const std::string text = VyrWriteTempFile("text.png", "not an image");
  EXPECT_FALSE(VyrSmartPtr<VyrPixelImage>::Adopt(VyrPixelImage::CreateFromFile(text.c_str(), 1, 0)));
  // This device opens but never ends, and the folder below exists but holds no image bytes; both
  // must give null.
  EXPECT_FALSE(VyrSmartPtr<VyrPixelImage>::Adopt(VyrPixelImage::CreateFromFile("/dev/zero", 1, 0)));
  EXPECT_FALSE(VyrSmartPtr<VyrPixelImage>::Adopt(VyrPixelImage::CreateFromFile(::testing::TempDir().c_str(), 1, 0)));
}

TEST(PixelImage, FewBytesCannotClaimAHugeImage) {
  VyrCheckCapture capture;
  // 60,000 by 4,000 pixels is within the limits but not within 100 bytes.
  EXPECT_FALSE(VyrPixelImageSizeAllowed(60000, 4000, VyrPixelImage::kMaxPixels, 100, 8448));
  // Only the byte count differs from the call before, so it alone decides between refusal and
  // acceptance.
  EXPECT_TRUE(VyrPixelImageSizeAllowed(60000, 4000, VyrPixelImage::kMaxPixels, 100000, 8448));
  // These are far fewer pixels than the size accepted above, with plenty of bytes, so the refusal
  // comes from the length of the side.
  EXPECT_FALSE(VyrPixelImageSizeAllowed(65536, 1, VyrPixelImage::kMaxPixels, 1u << 30, 8448));
  EXPECT_FALSE(VyrPixelImageSizeAllowed(0, 1, VyrPixelImage::kMaxPixels, 1u << 30, 8448));
}

TEST(Base64, DecodesWholeAndUnpaddedGroups) {
  // Three characters carry 18 bits, enough for two bytes, so "TWE" decodes without its padding; a
  // single one carries 6 and cannot fill a byte. Padding before a further character, or more than
  // the group needs, is refused.
  struct Case {
    const char* text;
    const char* expected;  // null: refused
  } cases[] = {
      {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TWE", "Ma"}, {"TQ==", "M"}, {"TQ", "M"},
      {"", nullptr},   {"T", nullptr}, {"TW=u", nullptr}, {"TWE*", nullptr}, {"TQ===", nullptr},
  };
  for (const Case& c : cases) {
    // Starting from 99 shows that a refusal itself sets the count to zero.
    std::size_t count = 99;
    std::unique_ptr<unsigned char[]> bytes(VyrBase64::Decode(c.text, std::strlen(c.text), count));
    if (!c.expected) {
      EXPECT_FALSE(bytes) << c.text;
      EXPECT_EQ(count, 0u) << c.text;
      continue;
    }
    ASSERT_TRUE(bytes) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), count), c.expected) << c.text;
  }
}

TEST(FilePaths, SplitJoinAndContainment) {
  std::string folder, name;
  VyrSplitPath("/a/b/doc.svg", folder, name);
  EXPECT_EQ(folder, "/a/b/");
  EXPECT_EQ(name, "doc.svg");
  VyrSplitPath("doc.svg", folder, name);
  // A bare name must clear the folder left by the previous call.
  EXPECT_EQ(folder, "");
  char* pJoined = nullptr;
  ASSERT_EQ(VyrMakePath("/a/b/", "c.png", &pJoined), 0);
  EXPECT_STREQ(pJoined, "/a/b/c.png");
  // The joined path is a new array that the caller frees with delete[].
  delete[] pJoined;
  ASSERT_EQ(VyrMakePath("/a/b/", "/abs.png", &pJoined), 0);
  EXPECT_STREQ(pJoined, "/abs.png");
  delete[] pJoined;
  EXPECT_LT(VyrMakePath(nullptr, "c.png", &pJoined), 0);
  // "/tmp/x-ab" is not inside "/tmp/x-a" although its text starts so.
  const std::string base = VyrTempPath("contain");
  // The folder must exist before the file "in" is written, since opening an output stream creates
  // no folders.
  std::filesystem::create_directories(base + "-a");
  const std::string neighbour = VyrWriteTempFile("contain-ab", "x");
  const std::string inside = VyrWriteTempFile("contain-a/in", "x");
  EXPECT_TRUE(VyrPathIsInside(inside, base + "-a"));
  EXPECT_FALSE(VyrPathIsInside(neighbour, base + "-a"));
  EXPECT_FALSE(VyrPathIsInside(base + "-a/missing", base + "-a"));
}

// What is read comes from the file opened, even when its name is made to
// lead elsewhere before the read.
TEST(ReadOnlyFile, ReadsTheFileItOpenedAfterTheNameMoves) {
  const std::string inside = VyrWriteTempFile("race-inside.bin", "inside");
  const std::string outside = VyrWriteTempFile("race-outside.bin", "outside");
  const std::string link = VyrTempPath("race-link.bin");
  // A link left by an earlier run would make create_symlink throw.
  std::filesystem::remove(link);
  std::filesystem::create_symlink(inside, link);
  const std::string folder = inside.substr(0, inside.rfind('/'));
  VyrReadOnlyFile file;
  ASSERT_EQ(file.Open(link, &folder), VyrFileOpenStatus::Opened);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(outside, link);
  std::string bytes;
  ASSERT_TRUE(file.ReadAll(100, bytes));
  EXPECT_EQ(bytes, "inside");
  // The same link now opens a file outside the folder asked for.
  const std::string sub = folder + "/race-sub";
  std::filesystem::create_directories(sub);
  std::filesystem::remove(sub + "/link.bin");
  std::filesystem::create_symlink(outside, sub + "/link.bin");
  VyrReadOnlyFile escaped;
  // The link lies in the folder asked for but its target does not, and the target decides.
  EXPECT_EQ(escaped.Open(sub + "/link.bin", &sub), VyrFileOpenStatus::Outside);
  VyrReadOnlyFile fifoOrFolder;
  EXPECT_EQ(fifoOrFolder.Open(folder), VyrFileOpenStatus::Missing);
  // The first argument is an upper bound: 100 admits the six bytes, 3 makes the read fail.
  EXPECT_FALSE(file.ReadAll(3, bytes));
}

}  // namespace
