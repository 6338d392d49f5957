/*
 * Checks how an SVG interpreter turns the bytes of a stream, or a DOM element, into a print model.
 * Constructing the interpreter on a stream already opens, measures and closes it, so some tests
 * look at size, encoding and block size without going further. Interpret then fills a model that
 * the caller owns, and the outcome is compared as a result code, a count of roots or a JSON dump.
 * Many tests go through the VyrInterpretSnippet and VyrInterpretBytes helpers, while those that
 * need the interpreter afterwards, for its last error or statistics, build the stream, interpreter
 * and model themselves. A VyrCheckCapture has to exist before the call whose reported checks it is
 * asked about.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VyrPrintTransformation.h"
#include "VyrModelJson.h"
#include "VyrTestSupport.h"
#include "interpreter/SVGStatistics.h"
#include "parsing/MMParsingTools.h"
#include "stream/VyrPrintInputStream.h"

namespace {

// Keep this text ASCII: Utf16 widens it byte by byte, and other tests add a mark or padding to it
// and expect the same parse.
const std::string kSizedDocument =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" viewBox="10 20 300 400"><g/></svg>)";

// Widens ASCII to UTF-16 with its byte order mark by pairing each character with a zero byte. For
// "<" the big endian result is FE FF 00 3C and the little endian one FF FE 3C 00. A character
// above 7F would come out wrong, because its UTF-8 bytes would be widened one at a time.
std::string Utf16(const std::string& iAscii, bool iBigEndian) {
  std::string bytes = iBigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  for (char c : iAscii) {
    // The zero is appended as a char, since appending the literal "\0" would add nothing.
    if (iBigEndian) bytes += '\0';
    bytes += c;
    if (!iBigEndian) bytes += '\0';
  }
  return bytes;
}

TEST(InterpreterEncoding, EveryByteOrderMarkGivesTheSameModel) {
  std::string plain = VyrRootsJson(VyrInterpretSnippet(kSizedDocument));
  // Without this guard the comparisons below would also pass if no variant produced a root.
  ASSERT_NE(plain, "[]");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf8 with mark", "\xEF\xBB\xBF" + kSizedDocument},
      {"utf16 big endian", Utf16(kSizedDocument, true)},
      {"utf16 little endian", Utf16(kSizedDocument, false)},
  };
  for (const auto& c : cases) {
    VyrTestResult result = VyrInterpretBytes(c.bytes);
    EXPECT_EQ(result.result, 0) << c.name;
    EXPECT_EQ(VyrRootsJson(result), plain) << c.name;
  }
}

TEST(InterpreterEncoding, MarkIsRecordedAndRemoved) {
  // The encoding is 0 for UTF-8, with or without a mark, and 1 for UTF-16 in either byte order.
  // The size is in bytes once the mark is gone: EF BB BF plus "<a/>" is 7 bytes and leaves 4, and
  // a UTF-16 text of one character is 4 bytes and leaves 2. The UTF-16 rows pass an explicit
  // length because a plain literal would stop at the embedded zero.
  struct Case {
    std::string bytes;
    int encoding;
    std::uint32_t size;
  } cases[] = {
      {"\xEF\xBB\xBF<a/>", 0, 4},
      {"\xEF\xBB\xBF", 0, 3},  // exactly three bytes keep their mark
      {std::string("\xFE\xFF\0<", 4), 1, 2},
      {std::string("\xFF\xFE<\0", 4), 1, 2},
      {"<a/>", 0, 4},
  };
  for (const auto& c : cases) {
    // The stream is declared before the interpreter that is given its raw pointer, so it is
    // destroyed after it.
    auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(c.bytes.data(), c.bytes.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    EXPECT_EQ(interpreter.GetInputEncoding(), c.encoding) << c.bytes;
    EXPECT_EQ(interpreter.GetInputBufferSize(), c.size) << c.bytes;
  }
}

// The stream's bytes are parsed where they are; only text that is not
// valid UTF-8 is repaired into a copy first, exactly as the text a host
// decodes itself, and a document declaring entities is expanded first.
TEST(InterpreterInput, BytesGiveTheModelOfTheirDecodedText) {
  // Holds several kinds of broken UTF-8: E9 with no continuation bytes, the overlong pair C0 AF,
  // the encoded surrogate ED A0 80, F4 90 80 80 beyond U+10FFFF, and E2 82 cut short by the next
  // tag. The valid pair C3 A9 sits among them to show that good text next to bad text survives.
  const std::string kInvalid =
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>caf\xE9 \xC3\xA9</title>"
      "<rect id=\"r\xC0\xAF\" width=\"4\" height=\"4\"/><desc>\xED\xA0\x80\xF4\x90\x80\x80 cut \xE2\x82</desc></svg>";
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"valid", kSizedDocument},
      {"invalid sequences", kInvalid},
      {"invalid after a mark", "\xEF\xBB\xBF" + kInvalid},
      {"entities", "<!DOCTYPE svg [<!ENTITY w \"40\">]><svg><rect width=\"&w;\" height=\"&w;\"/></svg>"},
  };
  // The expected model comes from the DOM route and the tested one from the byte route, so the two
  // check each other.
  VyrTestOptions dom;
  dom.viaDom = true;
  for (const auto& c : cases) {
    std::string_view text = c.bytes;
    // The mark is stripped by hand here because the expected side starts from text that was
    // already decoded.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    VyrTestResult expected = VyrInterpretSnippet(VyrUnicodeString::BuildFromUTF8(text.data(), text.size()).Str(), dom);
    ASSERT_EQ(expected.result, S_OK) << c.name;
    VyrTestResult result = VyrInterpretBytes(c.bytes);
    EXPECT_EQ(result.result, S_OK) << c.name;
    EXPECT_EQ(VyrRootsJson(result), VyrRootsJson(expected)) << c.name;
  }
}

// Parsing rewrites the text it reads, so a second call on the same interpreter must still start
// from intact input. A fresh model per run keeps the roots of the first run out of the second
// dump.
TEST(InterpreterInput, ASecondInterpretGivesTheSameModel) {
  auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(kSizedDocument.data(), kSizedDocument.size()));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  std::string first;
  for (int run = 0; run < 2; ++run) {
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    EXPECT_EQ(interpreter.Interpret(&pModel), S_OK) << run;
    std::string json = VyrModelRootsToJson(*model);
    if (run == 0) first = json;
    EXPECT_EQ(json, first) << run;
  }
}

// Covers an empty, a one-byte and a full document, which can leave the constructor by different
// paths. Interpret is not called, so the single open and close both belong to the interpreter's
// construction and destruction.
TEST(InterpreterStream, IsClosedOnEveryPath) {
  for (std::string bytes : {std::string(), std::string("x"), kSizedDocument}) {
    VyrCheckCapture capture;
    auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(bytes.data(), bytes.size()));
    { VyrMMediaSVGInterpreter interpreter(stream.Get()); }
    EXPECT_EQ(stream->GetOpenCount(), 1);
    EXPECT_EQ(stream->GetCloseCount(), 1) << "size " << bytes.size();
    // The size check must be reported for the empty stream and stay silent for the other two,
    // hence the comparison with empty().
    EXPECT_EQ(capture.Has("_inputBufSize > 0"), bytes.empty());
  }
}

// A stream whose end lies four bytes past what it delivers.
class AnnouncesMoreThanItHas : public VyrMemoryViewInputStream {
public:
  using VyrMemoryViewInputStream::VyrMemoryViewInputStream;
  // Remembers whether the last seek was relative to the end. A seek from another origin clears the
  // flag, so only a position asked for at the end is inflated, and reading after a seek back to
  // the start is unaffected.
  int Seek(std::int64_t iOffset, int iOrigin) override {
    _atEnd = iOrigin == FromEnd;
    return VyrMemoryViewInputStream::Seek(iOffset, iOrigin);
  }
  // With a document of 100 bytes, a seek to the end makes this answer 104, while the base class
  // still delivers 100.
  std::int64_t Tell() const override { return VyrMemoryViewInputStream::Tell() + (_atEnd ? 4 : 0); }

private:
  bool _atEnd = false;
};

// The bytes a stream announced but never delivered read as zeros: the same
// result and model as a document that holds those zeros.
TEST(InterpreterStream, BytesAnnouncedButNotDeliveredAreZero) {
  const std::string padded = kSizedDocument + std::string(4, '\0');
  auto shortStream = VyrSmartPtr<VyrPrintInputStream>::Adopt(
      new AnnouncesMoreThanItHas(kSizedDocument.data(), kSizedDocument.size()));
  auto paddedStream = VyrSmartPtr<VyrPrintInputStream>::Adopt(new VyrMemoryInputStream(padded.data(), padded.size()));
  VyrMMediaSVGInterpreter shortReader(shortStream.Get());
  VyrMMediaSVGInterpreter paddedReader(paddedStream.Get());
  // The size follows what the stream announced, not what it delivered: the document's length plus
  // 4.
  EXPECT_EQ(shortReader.GetInputBufferSize(), padded.size());
  auto shortModel = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  auto paddedModel = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pShort = shortModel.Get();
  VyrPrtModel* pPadded = paddedModel.Get();
  // The two results are compared with each other rather than with S_OK, so the test does not
  // depend on whether trailing zeros are accepted.
  EXPECT_EQ(shortReader.Interpret(&pShort), paddedReader.Interpret(&pPadded));
  EXPECT_EQ(VyrModelRootsToJson(*shortModel), VyrModelRootsToJson(*paddedModel));
}

TEST(InterpreterStream, NullStreamIsReported) {
  VyrCheckCapture capture;
  // The cast picks the stream constructor, as the interpreter can also be built from a DOM
  // element.
  VyrMMediaSVGInterpreter interpreter(static_cast<VyrPrintInputStream*>(nullptr));
  EXPECT_TRUE(capture.Has("ipInput"));
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  // Construction on a null stream completes, and the failure reaches the caller as a result code
  // from Interpret.
  EXPECT_EQ(interpreter.Interpret(&pModel), E_FAIL);
}

// Constructing the interpreter is enough to set the block size of the shared element factory. The
// cases are not in order of size, so the value has to be replaced each time, falling from 333 to 0
// as well as rising. Sizes 8 and 9 mark the edge between 0 and 1.
TEST(InterpreterStream, BlockSizeFollowsTheDocumentSize) {
  struct Case {
    std::size_t size;
    int blockSize;
  } cases[] = {{2500, 16}, {1000000, 333}, {8, 0}, {9, 1}};
  for (const auto& c : cases) {
    std::string bytes(c.size, ' ');
    auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(bytes.data(), bytes.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    EXPECT_EQ(VyrPrtEltFactory::Get().GetBlockSize(), c.blockSize) << c.size;
  }
  // The factory outlives this test, so a later one would otherwise inherit the block size 1 from
  // the last case.
  VyrPrtEltFactory::Get().SetBlockSize(64);
}

TEST(InterpreterInterpret, NullModelPointerIsReported) {
  auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(kSizedDocument.data(), kSizedDocument.size()));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  // Created after the interpreter, so it can only hold checks reported from Interpret.
  VyrCheckCapture capture;
  EXPECT_EQ(interpreter.Interpret(nullptr), E_POINTER);
  EXPECT_TRUE(capture.Has("iopModel"));
}

// Each failure says why, and where for XML that does not parse; the line
// is counted on the text as read even though the parse rewrites it.
TEST(InterpreterInterpret, BadDocumentsFailWithoutARootAndSayWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    VyrSVGErrorKind kind;
    const char* message;
    std::uint32_t line, column;
  } cases[] = {
      {"empty file", "", VyrSVGErrorKind::NoDocument, "nothing to read", 0, 0},
      {"one byte", "<", VyrSVGErrorKind::NotWellFormed, "not well-formed XML", 1, 1},
      {"mismatched end tag", "<svg>\n  <g>\n</svg>\n", VyrSVGErrorKind::NotWellFormed,
       "not well-formed XML: an end tag that does not match the open element (line 3, column 3)", 3, 3},
      {"cut short in a tag", "<svg width=\"10\"><rect", VyrSVGErrorKind::NotWellFormed,
       "the text ends inside the element 'rect' (line 1, column 21)", 1, 21},
      {"cut short after a line", "<svg>\n<g>\n", VyrSVGErrorKind::NotWellFormed,
       "the text ends inside the element 'g' (line 2, column 4)", 2, 4},
      {"text only", "hello", VyrSVGErrorKind::NotWellFormed, "no document element", 0, 0},
      // Used to answer success with no root at all.
      {"no svg anywhere", "<html><body><p/></body></html>", VyrSVGErrorKind::NotSVG,
       "no svg root element: the document element is 'html'", 0, 0},
      {"svg of another namespace", "<o:svg xmlns:o=\"urn:other\"/>", VyrSVGErrorKind::NotSVG, "no svg root element", 0,
       0},
  };
  for (const auto& c : cases) {
    auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(c.bytes.data(), c.bytes.size()));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    EXPECT_EQ(interpreter.Interpret(&pModel), E_FAIL) << c.name;
    // A failed run must also leave the model without a root, so a caller cannot take a partial
    // drawing for a result.
    EXPECT_EQ(model->GetImageCount(), 0) << c.name;
    const VyrSVGError& error = interpreter.GetLastError();
    EXPECT_EQ(error.kind, c.kind) << c.name;
    // The expected message is searched for as a part of the real one, so a row may give just its
    // telling words.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.column, c.column) << c.name;
  }
}

// Runs one interpreter through a limit, a null model and a success, in that order. Each call has
// to replace the error before it: Limit gives way to NoModel, and the success clears both kind and
// message. The order matters, since the last step shows that an earlier failure does not stick.
TEST(InterpreterInterpret, TheLastErrorFollowsTheLastCall) {
  const std::string document = "<svg><rect/><rect/></svg>";
  auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(document.data(), document.size()));
  VyrMMediaSVGInterpreter interpreter(stream.Get());
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  EXPECT_EQ(interpreter.GetLastError().kind, VyrSVGErrorKind::None);
  // The document has three elements, so a limit of 1 is certain to be hit.
  interpreter.SetLimit("elements", 1);
  EXPECT_EQ(interpreter.Interpret(&pModel), E_BOUNDS);
  EXPECT_EQ(interpreter.GetLastError().kind, VyrSVGErrorKind::Limit);
  EXPECT_NE(interpreter.GetLastError().message.find("the limit elements (1) was reached"), std::string::npos)
      << interpreter.GetLastError().message;
  EXPECT_EQ(interpreter.Interpret(nullptr), E_POINTER);
  EXPECT_EQ(interpreter.GetLastError().kind, VyrSVGErrorKind::NoModel);
  // Default limits have to be put back, or the next Interpret would stop at one element again.
  interpreter.SetLimits(VyrSVGLimits());
  EXPECT_EQ(interpreter.Interpret(&pModel), S_OK);
  EXPECT_EQ(interpreter.GetLastError().kind, VyrSVGErrorKind::None);
  EXPECT_EQ(interpreter.GetLastError().message, "");
  EXPECT_STREQ(VyrSVGErrorKindName(VyrSVGErrorKind::NotWellFormed), "not-well-formed");
}

TEST(InterpreterWalk, RootsAndWrappers) {
  struct Case {
    const char* name;
    const char* svg;
    // The number of roots expected in the model. One nested svg stays part of its parent, giving
    // 1. With two nested ones the parent is not counted itself, giving 2 and not 3. An outer
    // element that is not svg contributes its svg children, and with none of those there are 0
    // roots.
    int roots;
  } cases[] = {
      {"plain svg", "<svg/>", 1},
      {"one nested svg is one root", "<svg><svg/></svg>", 1},
      {"two nested svg are two roots", "<svg><svg/><g/><svg/></svg>", 2},
      {"wrapper with svg children", "<doc><svg/><p/><svg/><svg/></doc>", 3},
      {"wrapper without svg", "<doc><p/></doc>", 0},
      {"document element in other case", "<SVG/>", 1},
  };
  for (const auto& c : cases) {
    VyrTestResult result = VyrInterpretSnippet(c.svg);
    EXPECT_EQ(result.RootCount(), c.roots) << c.name;
    // Finding no root is a failure, not an empty success.
    EXPECT_EQ(result.result, c.roots > 0 ? S_OK : E_FAIL) << c.name;
    VyrTestOptions dom;
    dom.viaDom = true;
    EXPECT_EQ(VyrInterpretSnippet(c.svg, dom).RootCount(), c.roots) << c.name << " (dom)";
  }
}

// Starts the interpreter at an element in the middle of a tree. From "p", GetNextNode leads to the
// first svg, which is handed over; the model must then hold 2 images, because the svg behind the
// comment is reached as a following sibling.
TEST(InterpreterWalk, DomElementIsInterpretedWithItsFollowingSiblings) {
  VyrIDOMElement_var wrapper;
  // An assertion that ends the test, since the wrapper is dereferenced right after it.
  ASSERT_GE(MMParsingTools::BuildParser("<w><p/><svg/><!-- c --><svg/></w>", "SVG", wrapper), 0);
  VyrIDOMNode_var first;
  wrapper->getFirstChild(first);
  VyrIDOMNode_var second;
  VyrUnicodeString name;
  MMParsingTools::GetNextNode(first, second, name);
  VyrMMediaSVGInterpreter interpreter(VyrCastTo<VyrIDOMElement>(second));
  auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrPrtModel* pModel = model.Get();
  EXPECT_EQ(interpreter.Interpret(&pModel), S_OK);
  EXPECT_EQ(model->GetImageCount(), 2);
}

// Counts the objects of one class in a JSON dump by searching for the exact text "class":"Name".
// The closing quote in the key keeps a class whose name merely begins with iClass from being
// counted. It relies on the dump having no space after the colon.
int CountOf(const std::string& iJson, const std::string& iClass) {
  int count = 0;
  const std::string key = "\"class\":\"" + iClass + "\"";
  for (std::size_t at = iJson.find(key); at != std::string::npos; at = iJson.find(key, at + 1)) ++count;
  return count;
}

// The namespace bound to a prefix decides, not the prefix itself: "s" and "svg" work alike, while
// "o:rect" bound to urn:other is not drawn. In that last case the plain rect is still counted,
// though the document declares no default namespace.
TEST(InterpreterNamespaces, PrefixedSVGElementsAreInterpreted) {
  struct Case {
    const char* name;
    const char* svg;
    int roots;
    int rects;
  } cases[] = {
      {"prefixed root and child", R"(<s:svg xmlns:s="http://www.w3.org/2000/svg"><s:g><s:rect width="4" height="4"/></s:g></s:svg>)", 1, 1},
      {"prefixed roots in a wrapper", R"(<html xmlns:s="http://www.w3.org/2000/svg"><s:svg><s:rect/></s:svg><s:svg/></html>)", 2, 1},
      {"two nested prefixed roots", R"(<svg:svg xmlns:svg="http://www.w3.org/2000/svg"><svg:svg/><svg:svg><svg:rect/></svg:svg></svg:svg>)", 2, 1},
      {"prefix of another namespace", R"(<svg xmlns:o="urn:other"><o:rect/><rect/></svg>)", 1, 1},
  };
  for (const auto& c : cases) {
    VyrTestResult result = VyrInterpretSnippet(c.svg);
    EXPECT_EQ(result.RootCount(), c.roots) << c.name;
    EXPECT_EQ(CountOf(VyrRootsJson(result), "VyrPrtRectangleElt"), c.rects) << c.name;
  }
}

// The entity holds markup and itself refers to "red", which is declared after it, so nested
// references must be resolved when the entity is used.
TEST(InterpreterEntities, MarkupEntityIsDrawn) {
  VyrTestResult result = VyrInterpretSnippet(
      "<!DOCTYPE svg [<!ENTITY shape \"<rect width='40' height='40' fill='&red;'/>\"><!ENTITY red '#f00'>]>"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">&shape;</svg>");
  std::string json = VyrRootsJson(result);
  EXPECT_EQ(CountOf(json, "VyrPrtRectangleElt"), 1) << json;
  // Model coordinates run upwards from the bottom of the page. With a height of 100, the top edge
  // y=0 becomes 100 and the lower edge y=40 becomes 60.
  EXPECT_NE(json.find(R"("points":[[0,100],[40,60]])"), std::string::npos) << json;
  // Row 0 is black, so the red fill is the first colour added, at row 1.
  EXPECT_NE(json.find(R"("colorTable":[[0,0,0],[255,0,0]])"), std::string::npos) << json;
}

// Past 10,000 colours every further fill used to get index 0 (black) and a
// failed check.
TEST(InterpreterColours, FillsPastTenThousandColoursStayDistinct) {
  constexpr int kRects = 10005;
  std::string svg = "<svg>";
  // Exactly room for "#", six hex digits and the terminating zero.
  char colour[8];
  // Starts at 1 because #000000 is black, which already has entry 0. The rectangle numbered i
  // therefore brings a new colour every time.
  for (int i = 1; i <= kRects; ++i) {
    std::snprintf(colour, sizeof colour, "#%06x", i);
    svg += std::string("<rect width='1' height='1' fill='") + colour + "'/>";
  }
  VyrTestResult result = VyrInterpretSnippet(svg + "</svg>");
  EXPECT_TRUE(result.checks.empty());
  std::string json = VyrRootsJson(result);
  // The key ends right before the number, so strtol can start at its end and stops at the first
  // character that is not a digit.
  const std::string key = R"("fill":{"style":0,"rule":0,"colorIndex":)";
  std::vector<long> indices;
  for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
    indices.push_back(std::strtol(json.c_str() + at + key.size(), nullptr, 10));
  // Stops the test before the fixed positions below are read from a shorter vector.
  ASSERT_EQ(indices.size(), static_cast<std::size_t>(kRects));
  // Black is entry 0; the marker 10000 is stepped over.
  EXPECT_EQ(indices[9998], 9999);
  // Position 9999 is the 10000th colour. It would have had index 10000 but gets 10001, and the
  // colours after it stay one higher, so the 10005th ends at 10006.
  EXPECT_EQ(indices[9999], 10001);
  EXPECT_EQ(indices.back(), kRects + 1);
  // The dumped table has a row per index, so the last colour is in its row.
  EXPECT_NE(json.find("[0,39,21]]"), std::string::npos);  // #002715 = 10005
}

// Lines are added behind what the list already holds, and a counter at zero gives no line. The
// descriptions are set first yet come out last, so the order is that of the report and not of the
// assignments.
TEST(InterpreterStatistics, LinesListPositiveCountersInOrder) {
  SVGStatistics statistics;
  statistics.counters[SVGStatDescriptions] = 1;
  statistics.counters[SVGStatCircles] = 2;
  statistics.counters[SVGStatHyperlinks] = 0;
  VyrListValVyrUnicodeString lines;
  lines.Append("kept");
  statistics.AppendLines(lines);
  ASSERT_EQ(lines.Size(), 3);
  EXPECT_EQ(lines[0].Str(), "kept");
  EXPECT_EQ(lines[1].Str(), "Circle count = 2");
  EXPECT_EQ(lines[2].Str(), "Description count = 1");
}

// The record can be asked for twice: the second GetInfos still answers 1 and adds no lines. Both a
// bare svg and a wrapped one are tried.
TEST(InterpreterStatistics, GetInfosFreesTheRecord) {
  for (const char* svg : {"<svg/>", "<doc><svg/></doc>"}) {
    auto stream = VyrSmartPtr<VyrMemoryInputStream>::Adopt(new VyrMemoryInputStream(svg, std::char_traits<char>::length(svg)));
    VyrMMediaSVGInterpreter interpreter(stream.Get());
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    interpreter.Interpret(&pModel);
    VyrListValVyrUnicodeString lines;
    EXPECT_EQ(interpreter.GetInfos(lines), 1);
    EXPECT_EQ(lines.Size(), 0);  // nothing counted yet, but a record existed
    EXPECT_EQ(interpreter.GetInfos(lines), 1);
    EXPECT_EQ(lines.Size(), 0);
  }
}

// Wrapping the svg or placing the description between the circles must not change the counts or
// their order.
TEST(InterpreterStatistics, PlainAndWrappedDocumentsAreCounted) {
  for (const char* svg : {"<svg><circle r='1'/><circle r='2'/><desc>d</desc></svg>",
                          "<doc><svg><circle r='1'/><desc>d</desc><circle r='2'/></svg></doc>"}) {
    VyrTestResult result = VyrInterpretSnippet(svg);
    EXPECT_EQ(result.StatisticsText(), "Circle count = 2\nDescription count = 1") << svg;
  }
  // After several roots the counts are those of the last one.
  VyrTestResult result = VyrInterpretSnippet("<w><svg><rect/><rect/></svg><svg><rect/></svg></w>");
  // The first root has two rectangles and the second one, so a running total would say 3 here.
  EXPECT_EQ(result.StatisticsText(), "Rectangle count = 1");
}

// The interpreter is built on an empty DOM element, as the setters need no document.
TEST(InterpreterOptions, TransformationMustBeAnSVGSet) {
  VyrMMediaSVGInterpreter interpreter(VyrIDOMElement_var{});
  // Null is refused while no set has been given; once one is in place, the same call succeeds. The
  // order of these three calls is what the test is about.
  EXPECT_EQ(interpreter.SetTransformations(nullptr), E_FAIL);
  auto set = VyrSmartPtr<VyrPrintSVGTransformation>::Adopt(new VyrPrintSVGTransformation());
  EXPECT_EQ(interpreter.SetTransformations(set.Get()), S_OK);
  EXPECT_EQ(interpreter.SetTransformations(nullptr), S_OK);  // keeps the previous one
  // These setters answer 1 on success, unlike SetTransformations, which answers S_OK, that is 0.
  EXPECT_EQ(interpreter.SetCurrentPath("a/b.svg"), 1);
  EXPECT_EQ(interpreter.SetClockWiseRef(0), 1);
  EXPECT_EQ(interpreter.SetKeepImageOrigin(1), 1);
}

}  // namespace
