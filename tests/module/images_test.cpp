/*
 * Checks how image elements are read: from data URLs and files, under resource policies and
 * limits, with their placement, visibility and opacity, and with damaged data. Most tests build a
 * small SVG text from encoded pixels, interpret it with InterpretBody, and pick images out of the
 * result by their position in the document. An image that is refused keeps its element in the
 * model but has no pixels, so the tests tell the two apart through ImageOf and PixelsOf. The
 * pointers these give belong to the VyrTestResult, which must outlive them. Tests that change the
 * working folder put it back before they check anything.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGHandlers.h"
#include "core/SVGParserContext.h"
#include "images_fixture.h"
#include "model/VyrPrintModel.h"
#include "parsing/MMParsingTools.h"

using namespace images_fixture;

namespace {

// Must match, letter for letter, the text of the check that fails when a policy refuses a file.
const char* kPolicyCheck = "the resource policy allows the file";

// The first bitmap image anywhere below the first root, depth first.
const VyrPrtBitmapImageElt* FindImage(const VyrPrtGraphicPrimitiveElt* ipElt, int& ioSkip) {
  // The counter is shared by the whole recursion, and each image met takes one from it. With 1,
  // the first image lowers it to 0 and gives null, and the second is the answer. An image is not
  // searched for children.
  if (const auto* pImage = VyrDynamicCast<VyrPrtBitmapImageElt>(ipElt)) {
    if (ioSkip-- == 0) return pImage;
    return nullptr;
  }
  if (const auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(ipElt))
    for (const auto& sChild : pTree->GetChildArray())
      if (const VyrPrtBitmapImageElt* pFound = FindImage(sChild.Get(), ioSkip)) return pFound;
  return nullptr;
}

const VyrPrtBitmapImageElt* ImageOf(const VyrTestResult& iResult, int iIndex = 0) {
  // A copy, because the search counts it down. A missing image is recorded as a failure without
  // ending the test, so callers still have to expect null.
  int skip = iIndex;
  const VyrPrtBitmapImageElt* pImage = FindImage(iResult.Root(), skip);
  if (!pImage) ADD_FAILURE() << "no bitmap image";
  return pImage;
}

const VyrPixelImage* PixelsOf(const VyrTestResult& iResult, int iIndex = 0) {
  // Null with no recorded failure means that the element is there but nothing was loaded for it.
  // This is what makes a comparison with nullptr a sound test for a refused image.
  const VyrPrtBitmapImageElt* pImage = ImageOf(iResult, iIndex);
  return pImage ? pImage->GetPixelImage() : nullptr;
}

VyrTestResult InterpretBody(const std::string& iBody, const VyrTestOptions& iOptions = {}) {
  // Document gives the root a size of 100 by 100, which the expected positions further down rely
  // on.
  return VyrInterpretSnippet(Document(iBody), iOptions);
}

// Four pixels. An encoder asked for 1 by 1 reads just the first of them, so this also serves for
// single-pixel images.
const Rgba kRed = Solid(2, 2, 255, 0, 0);

// A folder of the running test, made afresh.
std::filesystem::path TestFolder(const std::string& iName) {
  std::filesystem::path folder = VyrTempPath(iName);
  // Leftovers of an earlier run must go: creating a symbolic link fails where one already exists,
  // and a stale file could make a lookup succeed.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void WriteFile(const std::filesystem::path& iPath, const std::string& iBytes) {
  std::filesystem::create_directories(iPath.parent_path());
  std::FILE* pFile = std::fopen(iPath.c_str(), "wb");
  // A fatal assertion needs a function that returns void, and it leaves only this helper; the
  // calling test goes on.
  ASSERT_TRUE(pFile);
  std::fwrite(iBytes.data(), 1, iBytes.size(), pFile);
  std::fclose(pFile);
}

// ---------------------------------------------------------------- data URLs

TEST(ImageDataUrl, EachPrefixSelectsItsReader) {
  struct Case {
    const char* prefix;
    std::string data;
    bool loads;
  } cases[] = {
      {"data:image/png;base64,", EncodePNG(2, 2, kRed), true},
      {"data:image/jpg;base64,", EncodeJPEG(2, 2, kRed), true},
      {"data:image/jpeg;base64,", EncodeJPEG(2, 2, kRed), true},
      {"data:image/bmp;base64,", EncodeBMP(2, 2, kRed), true},
      // The prefix picks the reader, not the data.
      {"data:image/png;base64,", EncodeJPEG(2, 2, kRed), false},
      // A GIF (its signature and a minimal header) is no supported kind.
      {"data:image/gif;base64,", "GIF89a\x02\x00\x02\x00\x00\x00\x00", false},
  };
  for (const Case& c : cases) {
    VyrTestResult result = InterpretBody(Image(c.prefix + Base64(c.data)));
    const VyrPixelImage* pPixels = PixelsOf(result);
    // Fatal, because a case that was expected to load and did not has no pixels to look at. Cases
    // that are meant to fail are done after this line.
    ASSERT_EQ(pPixels != nullptr, c.loads) << c.prefix;
    if (!pPixels) continue;
    EXPECT_EQ(pPixels->GetWidth(), 2u);
    EXPECT_EQ(pPixels->GetHeight(), 2u);
    // Pixels from a data URL arrive with an opacity channel even when the source is a JPEG, which
    // has none; its opacity reads 255. A JPEG from a file stays RGB, as FilesKeepTheirOwnFormat
    // shows.
    ASSERT_EQ(pPixels->GetFormat(), VyrPixelImage::kFormatRGBA);
    // JPEG is lossy: red stays close to red.
    EXPECT_GT(pPixels->GetPixels()[0], 240) << c.prefix;
    EXPECT_LT(pPixels->GetPixels()[1], 16) << c.prefix;
    EXPECT_EQ(pPixels->GetPixels()[3], 255) << c.prefix;
  }
}

TEST(ImageDataUrl, BlanksAndLineBreaksInTheBase64AreRemoved) {
  const std::string base64 = Base64(EncodePNG(2, 2, Solid(2, 2, 10, 20, 30, 200)));
  std::string spread;
  // Puts a line break, a blank and a tab after the first character and then after every seventh,
  // so the breaks fall at changing places within the groups of four characters that Base64 decodes
  // together.
  for (std::size_t i = 0; i < base64.size(); ++i) spread += base64[i] + std::string(i % 7 == 0 ? "\r\n \t" : "");
  VyrTestResult plain = InterpretBody(Image("data:image/png;base64," + base64));
  VyrTestResult spaced = InterpretBody(Image("data:image/png;base64,\n  " + spread + "\n"));
  const VyrPixelImage* pPlain = PixelsOf(plain);
  const VyrPixelImage* pSpaced = PixelsOf(spaced);
  ASSERT_TRUE(pPlain && pSpaced);
  ASSERT_EQ(pPlain->GetByteCount(), pSpaced->GetByteCount());
  EXPECT_TRUE(std::equal(pPlain->GetPixels(), pPlain->GetPixels() + pPlain->GetByteCount(), pSpaced->GetPixels()));
}

TEST(ImageDataUrl, BadBase64LoadsNothingAfterACheck) {
  // The "*" is outside the Base64 alphabet.
  VyrTestResult result = InterpretBody(Image("data:image/png;base64,iVBOR*w0K"));
  EXPECT_EQ(PixelsOf(result), nullptr);
  EXPECT_TRUE(result.HasCheck("bytes"));
  // Losing the picture is not an error of the document, so the interpretation itself still
  // succeeds.
  EXPECT_EQ(result.result, 0);
}

// ---------------------------------------------------------------- opacity

TEST(ImageOpacity, FillOpacityScalesEmbeddedPixelsOnly) {
  // Opaque pixels and one of opacity 100.
  Rgba pixels = Solid(2, 1, 0, 0, 255);
  // Index 7 is 1 x 4 + 3, the opacity of the second pixel.
  pixels[7] = 100;
  const std::string png = EncodePNG(2, 1, pixels);
  const std::filesystem::path folder = TestFolder("opacity");
  WriteFile(folder / "blue.png", png);
  // The same picture is used twice under one fill opacity, embedded and as a file, so the source
  // is the only difference. The file is named by its full path because no document path is set.
  VyrTestResult result = InterpretBody("<g fill-opacity=\"0.5\">" + Image("data:image/png;base64," + Base64(png)) +
                                       Image((folder / "blue.png").string()) + "</g>");
  const VyrPixelImage* pEmbedded = PixelsOf(result, 0);
  const VyrPixelImage* pFile = PixelsOf(result, 1);
  ASSERT_TRUE(pEmbedded && pFile);
  // 255 x 0.5 + 0.5 gives 128; then each opacity times 128 / 255.
  EXPECT_EQ(pEmbedded->GetPixels()[3], 128);
  // 100 x 128 / 255 is 50.2, stored as 50.
  EXPECT_EQ(pEmbedded->GetPixels()[7], 50);
  EXPECT_EQ(pFile->GetPixels()[3], 255);
  EXPECT_EQ(pFile->GetPixels()[7], 100);
}

// ---------------------------------------------------------------- files

TEST(ImageFile, RelativeNameIsFoundNextToTheDocumentFromAnotherFolder) {
  const std::filesystem::path folder = TestFolder("document");
  const std::filesystem::path elsewhere = TestFolder("elsewhere");
  WriteFile(folder / "pictures" / "red.png", EncodePNG(2, 2, kRed));
  const std::filesystem::path previous = std::filesystem::current_path();
  // The working folder belongs to the whole process. It is changed just for the interpretation and
  // put back before the checks, so that a failing test cannot disturb those that follow.
  std::filesystem::current_path(elsewhere);
  VyrTestOptions options;
  // The drawing itself is never written; its path is needed for the folder alone.
  options.currentPath = (folder / "drawing.svg").string();
  VyrTestResult result = InterpretBody(Image("pictures/red.png"), options);
  std::filesystem::current_path(previous);
  EXPECT_NE(PixelsOf(result), nullptr);
  // Without the document's path the name means nothing from here.
  std::filesystem::current_path(elsewhere);
  VyrTestResult lost = InterpretBody(Image("pictures/red.png"));
  std::filesystem::current_path(previous);
  EXPECT_EQ(PixelsOf(lost), nullptr);
}

TEST(ImageFile, RelativeNamesAreNeverTakenFromTheWorkingFolder) {
  const std::filesystem::path folder = TestFolder("own");
  const std::filesystem::path working = TestFolder("working");
  // Both folders hold a "pic.png", red here and blue in the working folder, so the colour loaded
  // tells which one was taken.
  WriteFile(folder / "pic.png", EncodePNG(1, 1, kRed));
  WriteFile(working / "pic.png", EncodePNG(1, 1, Solid(1, 1, 0, 0, 255)));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(working);
  VyrTestOptions options;
  options.currentPath = (folder / "drawing.svg").string();
  VyrTestResult own = InterpretBody(Image("pic.png"), options);
  // A document in the working folder named without a folder finds its own.
  options.currentPath = "drawing.svg";
  VyrTestResult local = InterpretBody(Image("pic.png"), options);
  std::filesystem::current_path(previous);
  ASSERT_TRUE(PixelsOf(own) && PixelsOf(local));
  EXPECT_EQ(PixelsOf(own)->GetPixels()[0], 255);
  EXPECT_EQ(PixelsOf(local)->GetPixels()[2], 255);
}

TEST(ImageFile, FilesKeepTheirOwnFormat) {
  const std::filesystem::path folder = TestFolder("formats");
  WriteFile(folder / "a.jpg", EncodeJPEG(3, 1, Solid(3, 1, 0, 255, 0)));
  // A row of 3 pixels takes 9 bytes and is padded to 12, so the reader must skip the padding.
  WriteFile(folder / "b.bmp", EncodeBMP(3, 1, Solid(3, 1, 0, 255, 0)));
  VyrTestResult result = InterpretBody(Image((folder / "a.jpg").string()) + Image((folder / "b.bmp").string()));
  ASSERT_TRUE(PixelsOf(result, 0) && PixelsOf(result, 1));
  EXPECT_EQ(PixelsOf(result, 0)->GetFormat(), VyrPixelImage::kFormatRGB);
  EXPECT_EQ(PixelsOf(result, 1)->GetWidth(), 3u);
}

TEST(ImageResourcePolicy, DecidesWhichFilesLoad) {
  const std::filesystem::path root = TestFolder("policy");
  const std::filesystem::path folder = root / "doc";
  const std::string png = EncodePNG(2, 2, kRed);
  WriteFile(folder / "inside.png", png);
  WriteFile(folder / "sub" / "below.png", png);
  WriteFile(root / "outside.png", png);
  // The link lies inside the document folder but leads out of it. DocumentFolder refuses it
  // because the target counts, not the place of the link.
  std::filesystem::create_symlink(root / "outside.png", folder / "link.png");
  const std::string data = "data:image/png;base64," + Base64(png);
  // ".." is resolved before a name is judged: "sub/../inside.png" ends inside the folder and
  // loads, "sub/../../outside.png" ends above it and is refused. Data URLs load even under None,
  // since they touch no file.
  struct Case {
    VyrSVGResourcePolicy policy;
    std::string href;
    bool loads;
  } cases[] = {
      {VyrSVGResourcePolicy::Any, "inside.png", true},
      {VyrSVGResourcePolicy::Any, "../outside.png", true},
      {VyrSVGResourcePolicy::Any, "link.png", true},
      {VyrSVGResourcePolicy::DocumentFolder, "inside.png", true},
      {VyrSVGResourcePolicy::DocumentFolder, "sub/below.png", true},
      {VyrSVGResourcePolicy::DocumentFolder, (folder / "sub/../inside.png").string(), true},
      {VyrSVGResourcePolicy::DocumentFolder, "../outside.png", false},
      {VyrSVGResourcePolicy::DocumentFolder, "sub/../../outside.png", false},
      {VyrSVGResourcePolicy::DocumentFolder, (root / "outside.png").string(), false},
      {VyrSVGResourcePolicy::DocumentFolder, "link.png", false},
      {VyrSVGResourcePolicy::DocumentFolder, data, true},
      {VyrSVGResourcePolicy::None, "inside.png", false},
      {VyrSVGResourcePolicy::None, data, true},
  };
  for (const Case& c : cases) {
    VyrTestOptions options;
    options.currentPath = (folder / "drawing.svg").string();
    options.resources = c.policy;
    VyrTestResult result = InterpretBody(Image(c.href), options);
    // The reference is cut to 40 characters to keep a data URL from flooding the failure message.
    const std::string label = c.href.substr(0, 40) + " under policy " + std::to_string(int(c.policy));
    EXPECT_EQ(PixelsOf(result) != nullptr, c.loads) << label;
    // A refused file reads as missing, after a check.
    EXPECT_EQ(result.HasCheck(kPolicyCheck), !c.loads) << label;
    EXPECT_EQ(result.result, 0) << label;
  }
}

// The policy decides on the name: whether a refused file exists, is
// readable or is a link changes nothing in what the document sees.
TEST(ImageResourcePolicy, RefusedNamesLookTheSameWhateverIsThere) {
  const std::filesystem::path root = TestFolder("probe");
  const std::filesystem::path folder = root / "doc";
  WriteFile(root / "outside.png", EncodePNG(1, 1, kRed));
  std::filesystem::create_directories(folder);
  // The link makes "up/outside.png" look like a name below the document folder although it leads
  // to the parent.
  std::filesystem::create_symlink(root, folder / "up");
  // Entries are paired by index with those in missing: the same kind of name, once with something
  // behind it and once without. The document must not be able to tell the two apart, so both have
  // to fail the same check.
  const std::string existing[] = {"../outside.png", "/etc/passwd", "up/outside.png"};
  const std::string missing[] = {"../missing.png", "/etc/no-such-file", "up/missing.png"};
  for (VyrSVGResourcePolicy policy : {VyrSVGResourcePolicy::DocumentFolder, VyrSVGResourcePolicy::None}) {
    for (std::size_t i = 0; i < std::size(existing); ++i) {
      VyrTestOptions options;
      options.currentPath = (folder / "drawing.svg").string();
      options.resources = policy;
      VyrTestResult there = InterpretBody(Image(existing[i]), options);
      VyrTestResult absent = InterpretBody(Image(missing[i]), options);
      EXPECT_TRUE(there.HasCheck(kPolicyCheck)) << existing[i];
      EXPECT_TRUE(absent.HasCheck(kPolicyCheck)) << missing[i];
      EXPECT_EQ(PixelsOf(there), nullptr) << existing[i];
    }
  }
}

// With no document path there is no folder a file could lie in, so even an existing file given by
// its full path is refused.
TEST(ImageResourcePolicy, DocumentFolderWithoutADocumentPathAllowsNoFile) {
  const std::filesystem::path folder = TestFolder("nopath");
  WriteFile(folder / "red.png", EncodePNG(2, 2, kRed));
  VyrTestOptions options;
  options.resources = VyrSVGResourcePolicy::DocumentFolder;
  VyrTestResult result = InterpretBody(Image((folder / "red.png").string()), options);
  EXPECT_EQ(PixelsOf(result), nullptr);
  EXPECT_TRUE(result.HasCheck(kPolicyCheck));
}

TEST(ImageResourcePolicy, NamesOfTheCommand) {
  // Starts on a value that the first call must replace. The last call, with a wrong capital, has
  // to fail and leave the earlier value in place.
  VyrSVGResourcePolicy policy = VyrSVGResourcePolicy::None;
  EXPECT_TRUE(VyrParseSVGResourcePolicy("document-folder", policy));
  EXPECT_EQ(policy, VyrSVGResourcePolicy::DocumentFolder);
  EXPECT_TRUE(VyrParseSVGResourcePolicy("any", policy));
  EXPECT_EQ(policy, VyrSVGResourcePolicy::Any);
  EXPECT_FALSE(VyrParseSVGResourcePolicy("Any", policy));
  EXPECT_EQ(policy, VyrSVGResourcePolicy::Any);
}

// ---------------------------------------------------------------- geometry

TEST(ImageGeometry, OriginFollowsTheFlags) {
  struct Case {
    bool clockwise, keepImageOrigin;
    VyrMathPoint2D origin;
  } cases[] = {
      {false, false, {10, 20}},
      // y turned against the height of 100, then the height taken off: the lower corner.
      {true, false, {10, 100 - 20 - 30}},
      // The root leaves a viewport height of 0: the turned y is -20.
      {true, true, {10, -20 - 30}},
  };
  for (const Case& c : cases) {
    VyrTestOptions options;
    options.clockwise = c.clockwise;
    options.keepImageOrigin = c.keepImageOrigin;
    // There is no reference, so the box is tested alone: the element carries its origin and size
    // without any pixels.
    VyrTestResult result = InterpretBody(R"(<image x="10" y="20" width="40" height="30"/>)", options);
    const VyrPrtBitmapImageElt* pImage = ImageOf(result);
    ASSERT_TRUE(pImage);
    EXPECT_EQ(pImage->GetOrigin(), c.origin) << c.clockwise << c.keepImageOrigin;
    EXPECT_EQ(pImage->GetWidth(), 40);
    EXPECT_EQ(pImage->GetHeight(), 30);
    EXPECT_EQ(pImage->GetOrientation(), 0);
    EXPECT_EQ(pImage->GetPixelImage(), nullptr);
  }
}

TEST(ImageGeometry, PercentagesOfTheViewport) {
  // Percentages are taken of the root, 50% of 400 and 25% of 200. An inch counts as 90 units, so
  // 2cm is 2 x 90 / 2.54, about 70.87.
  struct Case {
    const char* width;
    const char* height;
    double expectedWidth, expectedHeight;
  } cases[] = {
      {"50%", "25%", 200, 50},
      {"%50", "10", 0, 10},  // a percent sign first leaves 0
      {"1in", "2cm", 90, 2 * 90 / 2.54},
  };
  for (const Case& c : cases) {
    VyrTestOptions options;
    options.clockwise = false;
    VyrTestResult result = VyrInterpretSnippet(std::string(R"(<svg width="400" height="200"><image width=")") +
                                                   c.width + "\" height=\"" + c.height + "\"/></svg>",
                                               options);
    const VyrPrtBitmapImageElt* pImage = ImageOf(result);
    ASSERT_TRUE(pImage);
    EXPECT_DOUBLE_EQ(pImage->GetWidth(), c.expectedWidth) << c.width;
    // Compared with a tolerance because the centimetre value is a division that does not come out
    // exactly.
    EXPECT_NEAR(pImage->GetHeight(), c.expectedHeight, 1e-9) << c.height;
  }
}

// A picture of 4 by 2 pixels in a box of 40 by 40 at (10, 20): "meet"
// places it on its fitted part, "slice" keeps the box and draws the part of
// the picture that shows, "none" stretches it.
TEST(ImageGeometry, PreserveAspectRatioPlacesThePictureInItsBox) {
  // To meet, the scale is the smaller of 40 / 4 and 40 / 2, so the picture becomes 40 by 20 and
  // leaves 20 units of height: y is 20 for Min, 30 for Mid and 40 for Max. To slice, the scale is
  // 20, so the box shows 2 of the 4 columns, starting at column 0, 1 or 2. The source is counted
  // in pixels of the picture, as x, y, width and height.
  struct Case {
    const char* value;
    double x, y, width, height;
    std::vector<double> source;  // empty: the whole picture
  } cases[] = {
      {"", 10, 30, 40, 20, {}},
      {"xMidYMid meet", 10, 30, 40, 20, {}},
      {"xMinYMin", 10, 20, 40, 20, {}},
      {"xMaxYMax meet", 10, 40, 40, 20, {}},
      {"xMinYMid", 10, 30, 40, 20, {}},
      {"none", 10, 20, 40, 40, {}},
      {"xMidYMid slice", 10, 20, 40, 40, {1, 0, 2, 2}},
      {"xMinYMin slice", 10, 20, 40, 40, {0, 0, 2, 2}},
      {"xMaxYMax slice", 10, 20, 40, 40, {2, 0, 2, 2}},
      {"defer xMinYMax slice", 10, 20, 40, 40, {0, 0, 2, 2}},
      {"bogus", 10, 30, 40, 20, {}},  // an unreadable value is the default
  };
  const std::string png = "data:image/png;base64," + Base64(EncodePNG(4, 2, Solid(4, 2, 255, 0, 0)));
  for (const Case& c : cases) {
    VyrTestOptions options;
    options.clockwise = false;
    VyrTestResult result = InterpretBody(
        Image(png, std::string(R"(x="10" y="20" width="40" height="40" preserveAspectRatio=")") + c.value + "\""),
        options);
    const VyrPrtBitmapImageElt* pImage = ImageOf(result);
    ASSERT_TRUE(pImage && pImage->GetPixelImage()) << c.value;
    EXPECT_EQ(pImage->GetOrigin(), VyrMathPoint2D(c.x, c.y)) << c.value;
    EXPECT_DOUBLE_EQ(pImage->GetWidth(), c.width) << c.value;
    EXPECT_DOUBLE_EQ(pImage->GetHeight(), c.height) << c.value;
    std::vector<double> source(4);
    // A false result means that no part was cut out; the list is emptied so that it equals the
    // empty source in the table.
    if (!pImage->GetSourceRect(source[0], source[1], source[2], source[3])) source.clear();
    EXPECT_EQ(source, c.source) << c.value;
  }
  // With the turned axis the origin is the fitted part's lower corner:
  // "xMinYMin" puts the picture at the top of the box, y 80 to 60.
  VyrTestResult turned =
      InterpretBody(Image(png, R"(x="10" y="20" width="40" height="40" preserveAspectRatio="xMinYMin")"));
  ASSERT_TRUE(ImageOf(turned));
  EXPECT_EQ(ImageOf(turned)->GetOrigin(), VyrMathPoint2D(10, 60));
}

// An href is an IRI: percent-escapes are decoded and "file:" URLs name
// files, relative ones next to the document.
TEST(ImageFile, HrefsAreReadAsIris) {
  const std::filesystem::path folder = TestFolder("iri");
  WriteFile(folder / "a b.png", EncodePNG(2, 2, kRed));
  VyrTestOptions options;
  options.currentPath = (folder / "drawing.svg").string();
  // The fragment is dropped, the scheme matches in either case, and "localhost" counts as this
  // machine while another host does not. The refused "elsewhere" entry names a file that does
  // exist, so the host alone decides. "%00" would put a zero byte into the name, and "%2" is an
  // escape cut short.
  struct Case {
    std::string href;
    bool loads;
  } cases[] = {
      {"a%20b.png", true},
      {"a%20b.png#part", true},
      {"file:a%20b.png", true},
      {"file://" + (folder / "a%20b.png").string(), true},
      {"file://localhost" + (folder / "a b.png").string(), true},
      {"FILE:" + (folder / "a b.png").string(), true},
      {"file://elsewhere" + (folder / "a b.png").string(), false},
      {"http://example.com/a%20b.png", false},
      {"a%00b.png", false},
      {"a b%2", false},
  };
  for (const Case& c : cases) {
    VyrTestResult result = InterpretBody(Image(c.href), options);
    EXPECT_EQ(PixelsOf(result) != nullptr, c.loads) << c.href;
  }
}

// ---------------------------------------------------------------- the handler

TEST(ImageHandler, TakesReferencesTransformTextsAndCounts) {
  // The clip path, mask and filter point to ids that the document does not define. The element
  // stores the ids taken out of "url(#...)", so it does not depend on the targets being there.
  VyrTestResult result = InterpretBody(
      R"x(<image id="pic" transform="translate(5 6)" clip-path="url(#c)" mask="url(#m)" filter="url(#f)" )x"
      R"x(opacity="0.5" fill="red" stroke="blue" width="10" height="10">)x"
      "<title>A title</title><desc>A picture</desc></image>");
  const VyrPrtBitmapImageElt* pImage = ImageOf(result);
  ASSERT_TRUE(pImage);
  EXPECT_EQ(pImage->GetID().View(), "pic");
  EXPECT_EQ(pImage->GetClipPathID().View(), "c");
  EXPECT_EQ(pImage->GetMaskID().View(), "m");
  EXPECT_EQ(pImage->GetFilterID().View(), "f");
  // The opacity is held as a byte: 0.5 x 255 + 0.5 gives 128.
  EXPECT_EQ(pImage->GetOpacity(), 128);
  EXPECT_EQ(pImage->GetTitle().View(), "A title");
  EXPECT_EQ(pImage->GetDescription().View(), "A picture");
  EXPECT_FALSE(pImage->GetTransformAttributes().GetSteps().empty());
  EXPECT_NE(result.StatisticsText().find("Image count = 1"), std::string::npos);
  EXPECT_NE(result.StatisticsText().find("Description count = 1"), std::string::npos);
}

TEST(ImageHandler, StyleDoesNotLeakToTheNextSibling) {
  const std::string png = "data:image/png;base64," + Base64(EncodePNG(2, 2, kRed));
  // Both images use the same data URL, so the second would also turn out faded if the opacity were
  // applied to the shared pixels instead of a copy.
  VyrTestResult result = InterpretBody(Image(png, R"(width="4" height="4" style="fill-opacity:0.5")") + Image(png));
  ASSERT_TRUE(PixelsOf(result, 0) && PixelsOf(result, 1));
  EXPECT_EQ(PixelsOf(result, 0)->GetPixels()[3], 128);
  EXPECT_EQ(PixelsOf(result, 1)->GetPixels()[3], 255);
}

// An image has no draw style to carry a hiding, so it keeps it as its
// visibility, whichever way the model hides.
TEST(ImageHandler, HiddenImagesAreMarkedInvisible) {
  for (bool synchro : {false, true}) {
    VyrTestOptions options;
    options.visibilitySynchro = synchro;
    VyrTestResult result = InterpretBody(R"(<image display="none"/><g visibility="hidden"><image/></g>)"
                                         R"(<image visibility="hidden"/><image/><image style="display:none"/>)"
                                         R"(<g visibility="hidden"><image visibility="visible"/></g>)",
                                         options);
    // Positions follow the document in depth-first order, so images inside the groups are counted
    // where they stand: 0 is the display="none" one, 1 the one in the hidden group, and 5 the one
    // that turns itself visible again.
    EXPECT_EQ(ImageOf(result, 0)->GetVisibility(), 0) << synchro;
    EXPECT_EQ(ImageOf(result, 1)->GetVisibility(), 0) << synchro;
    EXPECT_EQ(ImageOf(result, 2)->GetVisibility(), 0) << synchro;
    EXPECT_NE(ImageOf(result, 3)->GetVisibility(), 0) << synchro;
    EXPECT_EQ(ImageOf(result, 4)->GetVisibility(), 0) << synchro;
    EXPECT_NE(ImageOf(result, 5)->GetVisibility(), 0) << synchro;  // made visible again
  }
}

TEST(ImageHandler, RefusesMissingArguments) {
  SVGParserContext context;
  VyrCheckCapture capture;
  auto sImage = VyrPrtEltFactory::Get().Create<VyrPrtBitmapImageElt>();
  // The handler is called directly, first with a null element and then with a group where a bitmap
  // image is needed. Each refusal leaves one report, and these are compared in the order of the
  // calls.
  EXPECT_EQ(SVGHandleImage(context, VyrIDOMElement_var(), sImage.Get(), nullptr, nullptr), -1);
  VyrIDOMElement_var element;
  MMParsingTools::BuildParser(VyrUnicodeString("<image/>"), "SVG", element);
  auto sGroup = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  EXPECT_EQ(SVGHandleImage(context, element, sGroup.Get(), nullptr, nullptr), -1);
  // Fatal, since the two reports are read by index right after.
  ASSERT_EQ(capture.Reports().size(), 2u);
  EXPECT_EQ(capture.Reports()[0].expression, std::string("ispBitmapImageElement"));
  EXPECT_EQ(capture.Reports()[1].expression, std::string("ioprGPBitmapImageElt"));
}

// ---------------------------------------------------------------- damage and limits

std::string WithByte(std::string iBytes, std::size_t iAt, char iValue) {
  // The bytes are taken by value, so the good file stays intact for the next case and calls can be
  // nested to change two bytes.
  iBytes[iAt] = iValue;
  return iBytes;
}

TEST(ImageDamage, DamagedDataGivesNoPixelsAndACheck) {
  const std::string png = EncodePNG(4, 4, Solid(4, 4, 255, 0, 0));
  const std::string jpeg = EncodeJPEG(16, 16, Solid(16, 16, 0, 0, 255));
  const std::string bmp = EncodeBMP(4, 4, Solid(4, 4, 0, 255, 0));
  // The offsets follow the file layouts. In the PNG the width takes bytes 16 to 19, highest first,
  // and the checksum of the header chunk starts at 29; the end chunk is 12 bytes long, so size -
  // 13 is the last byte of the checksum before it. In the BMP the pixel offset is at 10, the width
  // at 18 and the bit count at 28, lowest byte first. An offset of 0xF0 = 240 lies beyond the 54 +
  // 48 = 102 bytes of that file. XOR with 0x55 always gives a different byte.
  struct Case {
    const char* name;
    const char* prefix;
    std::string data;
  } cases[] = {
      {"PNG cut short", "png", png.substr(0, png.size() / 2)},
      {"PNG header only", "png", png.substr(0, 8)},
      {"PNG with a wrong header CRC", "png", WithByte(png, 29, char(png[29] ^ 0x55))},
      {"PNG with a wrong data CRC", "png", WithByte(png, png.size() - 13, char(png[png.size() - 13] ^ 0x55))},
      {"PNG of width 0", "png", WithByte(WithByte(png, 18, 0), 19, 0)},
      {"JPEG cut short", "jpeg", jpeg.substr(0, jpeg.size() / 2)},
      {"JPEG signature only", "jpeg", jpeg.substr(0, 3)},
      {"JPEG of width 0", "jpeg", [&] {
         std::string bytes = jpeg;
         // Marks the frame header of a baseline JPEG, which EncodeJPEG writes unless asked for a
         // progressive one. After the two marker bytes come the length (2), the precision (1) and
         // the height (2), so the width is at 7 and 8.
         const std::size_t frame = bytes.find("\xFF\xC0");
         bytes[frame + 7] = 0, bytes[frame + 8] = 0;
         return bytes;
       }()},
      {"BMP cut short", "bmp", bmp.substr(0, bmp.size() - 10)},
      {"BMP header only", "bmp", bmp.substr(0, 20)},
      {"BMP of width 0", "bmp", WithByte(bmp, 18, 0)},
      {"BMP of 17 bits", "bmp", WithByte(bmp, 28, 17)},
      {"BMP pixels past the end", "bmp", WithByte(bmp, 10, char(0xF0))},
  };
  for (const Case& c : cases) {
    VyrTestResult result =
        InterpretBody(Image(std::string("data:image/") + c.prefix + ";base64," + Base64(c.data)) + "<rect/>");
    EXPECT_EQ(PixelsOf(result), nullptr) << c.name;
    EXPECT_FALSE(result.checks.empty()) << c.name;
    // Only the image is lost: the rest of the document is read.
    EXPECT_EQ(result.result, 0) << c.name;
    // The damaged image keeps its element next to the rect.
    EXPECT_EQ(result.Root()->GetChildArray().size(), 2u) << c.name;
  }
}

TEST(ImageLimits, OversizedImagesAreRefusedAndTheDocumentGoesOn) {
  // A header claiming 70,000 columns, another 20,000 by 20,000 pixels.
  std::string wide = BMPHeaders(70000, 1, 24, 0, 0, 0);
  std::string png = EncodePNG(1, 1, Solid(1, 1, 1, 2, 3));
  // Neither file has any pixels after its header, so both have to be turned away on what the
  // header claims.
  VyrTestResult result = InterpretBody(Image("data:image/bmp;base64," + Base64(wide)) +
                                       Image("data:image/bmp;base64," + Base64(BMPHeaders(20000, 20000, 24, 0, 0, 0))) +
                                       "<rect/>");
  EXPECT_EQ(PixelsOf(result, 0), nullptr);
  EXPECT_EQ(PixelsOf(result, 1), nullptr);
  EXPECT_TRUE(result.HasCheck("iWidth <= VyrPixelImage::kMaxSide && iHeight <= VyrPixelImage::kMaxSide"));
  EXPECT_EQ(result.result, 0);

  // The host's limit, set by name, counts the pixels of each image.
  VyrTestOptions options;
  // The limit itself is still allowed: 4 x 4 = 16 pixels is one too many, 3 x 5 = 15 just fits.
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, "image-pixels", 15));
  const std::string small = "data:image/png;base64," + Base64(EncodePNG(4, 4, Solid(4, 4, 9, 9, 9)));
  const std::string tiny = "data:image/png;base64," + Base64(EncodePNG(3, 5, Solid(3, 5, 9, 9, 9)));
  VyrTestResult limited = InterpretBody(Image(small) + Image(tiny), options);
  EXPECT_EQ(PixelsOf(limited, 0), nullptr);
  EXPECT_NE(PixelsOf(limited, 1), nullptr);
  EXPECT_EQ(limited.result, 0);
}

// Every reference to one file or one data URL shares one decoded image,
// and a failure is met once.
TEST(ImageLimits, EachDistinctImageIsDecodedOncePerDocument) {
  const std::filesystem::path folder = TestFolder("once");
  const std::string png = EncodePNG(2, 2, kRed);
  WriteFile(folder / "red.png", png);
  // Cut at the end, whereas the broken data URL below keeps just the first 30 bytes. The two are
  // different images and so account for one failure each.
  WriteFile(folder / "broken.png", png.substr(0, png.size() - 20));
  const std::string data = "data:image/png;base64," + Base64(png);
  const std::string broken = "data:image/png;base64," + Base64(png.substr(0, 30));
  VyrTestOptions options;
  options.currentPath = (folder / "drawing.svg").string();
  std::string body;
  // Each round adds five images, so the same reference returns five positions later: 5 x i is
  // "red.png", 5 x i + 1 the data URL and 5 x i + 4 "./red.png".
  for (int i = 0; i < 3; ++i)
    body += Image("red.png") + Image(data) + Image("broken.png") + Image(broken) + Image("./red.png");
  VyrTestResult result = InterpretBody(body, options);
  ASSERT_TRUE(PixelsOf(result, 0) && PixelsOf(result, 1));
  for (int i = 1; i < 3; ++i) {
    // Pointers are compared, not pixels: equal addresses prove that one decoded image is shared.
    EXPECT_EQ(PixelsOf(result, 5 * i), PixelsOf(result, 0));
    EXPECT_EQ(PixelsOf(result, 5 * i + 1), PixelsOf(result, 1));
  }
  EXPECT_EQ(PixelsOf(result, 4), PixelsOf(result, 0));  // one file by two names
  std::size_t failures = 0;
  for (const VyrCheckReport& report : result.checks) failures += std::string(report.expression).find("png_image") == 0;
  // Two broken sources used three times each would give six reports if a failure were not
  // remembered.
  EXPECT_EQ(failures, 2u);
  // A reference under a fill opacity gets its own scaled pixels.
  VyrTestResult faded = InterpretBody(Image(data) + "<g fill-opacity=\"0.5\">" + Image(data) + "</g>");
  ASSERT_TRUE(PixelsOf(faded, 0) && PixelsOf(faded, 1));
  EXPECT_EQ(PixelsOf(faded, 0)->GetPixels()[3], 255);
  EXPECT_EQ(PixelsOf(faded, 1)->GetPixels()[3], 128);
}

// The decode work of the whole document is bounded: the pixels of each
// image, each progressive scan counting them again, failures included.
TEST(ImageLimits, DecodeWorkIsChargedToTheDocument) {
  // The red value makes the data URLs differ. Identical ones would share one decoded image, and
  // the later ones would cost nothing.
  const auto png = [](int iSide, unsigned char iRed) {
    return "data:image/png;base64," + Base64(EncodePNG(iSide, iSide, Solid(iSide, iSide, iRed, 0, 0)));
  };
  VyrTestOptions options;
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, "image-work", 100));
  // 64 pixels fit, 64 more do not, and nothing is decoded after that.
  VyrTestResult result = InterpretBody(Image(png(8, 1)) + Image(png(8, 2)) + Image(png(1, 3)) + "<rect/>", options);
  EXPECT_NE(PixelsOf(result, 0), nullptr);
  EXPECT_EQ(PixelsOf(result, 1), nullptr);
  // This image has a single pixel and would fit into the 36 left over from 100 - 64. It is refused
  // all the same, because the first refusal uses up the allowance.
  EXPECT_EQ(PixelsOf(result, 2), nullptr);
  EXPECT_TRUE(result.HasCheck("iPixels <= *iopWorkLeft"));
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(result.Root()->GetChildArray().size(), 4u);

  const std::string progressive =
      "data:image/jpeg;base64," + Base64(EncodeJPEG(16, 16, Solid(16, 16, 9, 9, 9), true));
  // The library's simple progression writes 10 scans for a colour image, so 16 x 16 pixels cost
  // about 2,560. An allowance of 4 scans, 1,024, is too small, and one of 20 scans, 5,120, is
  // enough. Setting the limit again replaces the value before.
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, "image-work", 16 * 16 * 4));
  EXPECT_EQ(PixelsOf(InterpretBody(Image(progressive), options)), nullptr);
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, "image-work", 16 * 16 * 20));
  EXPECT_NE(PixelsOf(InterpretBody(Image(progressive), options)), nullptr);
}

TEST(ImageLimits, BitmapRowsAreCheckedAtTheirBitDepthBeforeAllocating) {
  // 32 bits a pixel: 1,000 by 1,000 pixels need 4,000,000 bytes, not 125,000.
  const std::string bmp = BMPHeaders(1000, 1000, 32, 0, 0, 500000) + std::string(500000, '\x7F');
  // The 500,000 bytes supplied would satisfy a check that counts one bit a pixel, 125,000 bytes,
  // but not the 4,000,000 that 32 bits need. The reader has to refuse the file before it sets rows
  // aside.
  VyrTestResult result = InterpretBody(Image("data:image/bmp;base64," + Base64(bmp)));
  EXPECT_EQ(PixelsOf(result), nullptr);
  EXPECT_TRUE(result.HasCheck(
      "iReader.Has(iHeader.dataOffset, StrideOf(iHeader, iWidth) * (iHeight - 1) + lastRow)"));
}

}  // namespace
