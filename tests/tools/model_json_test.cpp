/*
 * Pins the JSON text written for the print model, from single scalars up to whole element trees.
 * The first test drives VyrJsonWriter directly; the others build elements in code, or interpret a
 * small SVG, and check what the dump functions return. Where a test compares the complete text,
 * field order, spacing and number form all count, and the two shared constants supply the text of
 * fields left at their defaults. The remaining tests compare only the tail of the text or search
 * it for fragments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "VyrModelJson.h"
#include "VyrTestSupport.h"
#include "model/VyrPrintModel.h"

namespace {

// T appears in no parameter, so it cannot be deduced and each call has to name the element class.
template <class T>
VyrSmartPtr<T> Make() {
  return VyrPrtEltFactory::Get().Create<T>();
}

// The common fields of an element whose values were never set.
const std::string kUnsetCommon =
    R"("id":"","title":"","description":"","spaceHandling":"","visibility":1,"opacity":255,)"
    R"("clipPathID":"","maskID":"","filterID":"","transform":[],"adobe":null,)"
    R"("clipPath":null,"mask":null,"filter":null,"pattern":null)";

// Runs from drawStyle to the closing brace of the fill object, with no comma at either end, so the
// expected strings add their own "," around it. A change to any default stroke or fill value
// breaks each exact comparison built on it.
const std::string kDefaultPaint =
    R"("drawStyle":6,)"
    R"("stroke":{"colorIndex":0,"opacity":255,"type":0,"typePattern":[],"width":1,"style":0,"cap":10,)"
    R"("join":13,"mode":0,"gradientType":0,"gradient":{}},)"
    R"("fill":{"style":0,"rule":0,"colorIndex":0,"opacity":255,"gradientType":0,"gradient":{},)"
    R"("pattern":{"image":false,"first":[0,0],"second":[0,0]},"patternRefPoint":[0,0]})";

TEST(ModelJsonWriter, WritesScalarsInTheirShortestExactForm) {
  struct Case {
    const char* name;
    // The cases pass generic lambdas, but this signature fixes their auto& parameter to
    // VyrJsonWriter&.
    std::function<void(VyrJsonWriter&)> write;
    const char* expected;
  };
  const Case cases[] = {
      {"quotes, backslashes and control characters are escaped",
       [](auto& w) { w.String("a\"b\\c\n\t\r\b\f\x01\x1f"); }, R"("a\"b\\c\n\t\r\b\f\u0001\u001f")"},
      {"UTF-8 passes through", [](auto& w) { w.String("\xC3\xA9"); }, "\"\xC3\xA9\""},
      {"a decimal fraction", [](auto& w) { w.Number(0.1); }, "0.1"},
      {"a huge number", [](auto& w) { w.Number(1e300); }, "1e+300"},
      {"a whole number", [](auto& w) { w.Number(-2.0); }, "-2"},
      {"a single-precision fraction", [](auto& w) { w.Number(0.1f); }, "0.1"},
      {"not a number", [](auto& w) { w.Number(std::nan("")); }, "null"},
      {"infinity", [](auto& w) { w.Number(-std::numeric_limits<double>::infinity()); }, "null"},
      {"an integer", [](auto& w) { w.Integer(4294967295); }, "4294967295"},
      {"nested containers get their commas",
       [](auto& w) {
         w.BeginObject();
         // No call here writes a comma. The writer has to put one between siblings, but none after
         // a key or an opening bracket, and it must resume the outer object's commas once the
         // inner array is closed.
         w.Key("a"), w.BeginArray(), w.Integer(1), w.Bool(false), w.Null(), w.EndArray();
         w.Key("b"), w.BeginObject(), w.EndObject();
         // A point becomes a two-element array under its key, with the same number rules: -3 has
         // no decimal part.
         w.Key("c"), w.Point({1.5, -3});
         w.EndObject();
       },
       R"({"a":[1,false,null],"b":{},"c":[1.5,-3]})"},
  };
  for (const Case& c : cases) {
    // A new writer for each case keeps the text of one case out of the next.
    VyrJsonWriter writer;
    c.write(writer);
    EXPECT_EQ(writer.Text(), c.expected) << c.name;
  }
}

TEST(ModelJson, UnsetElementWritesEveryFieldWithItsDefault) {
  VyrSmartPtr<VyrPrtCircleElt> sCircle = Make<VyrPrtCircleElt>();
  // Fixes the order of the fields: class name, common fields, paint, then what only this class
  // has.
  EXPECT_EQ(VyrElementToJson(sCircle.Get()),
            R"({"class":"VyrPrtCircleElt",)" + kUnsetCommon + "," + kDefaultPaint + R"(,"center":[0,0],"radius":0})");
  // A null element gives the JSON literal null, the same text an unset link such as clipPath shows
  // inside an element.
  EXPECT_EQ(VyrElementToJson(nullptr), "null");
}

TEST(ModelJson, ModelRootsDumpToTheExactDocument) {
  auto sModel = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  VyrSmartPtr<VyrPrtImageElt> sImage = Make<VyrPrtImageElt>();
  auto sTable = VyrSmartPtr<VyrPrtColourTable>::Adopt(new VyrPrtColourTable());
  std::uint32_t index = 0;
  sTable->AddColour(0, 0, 0, index);
  // The last argument receives the position of the added colour. After this second call index is
  // 1, which the fill below uses and the expected "colorIndex":1 confirms.
  sTable->AddColour(255, 128, 1, index);
  sImage->SetColorTable(sTable.Get());
  sImage->SetSize({300, 400});
  sImage->SetUnits(1);
  sImage->SetOrigin({10, -20});
  sModel->AddImageElt(sImage.Get());

  VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
  sRect->SetID("r\"1");
  sRect->SetTitle("two\nlines");
  VyrPrtTransformAttributes transform;
  // The operations are written in the order they are added, each as an array of its name followed
  // by its arguments.
  transform.AddTranslation({0.1, 1e300});
  transform.AddScaleY(-1.0);
  transform.AddRotation(0.5f);
  // Four different values make a transposed matrix visible: the text must read 1,3,2,4, as passed
  // here.
  transform.AddMatrix({1, 3, 2, 4});
  sRect->SetTransformAttributes(transform);
  VyrPrtAdobeAttributes adobe;
  // Setting one field is enough for the whole adobe object to appear, with the other two at 0; an
  // element without these attributes writes null instead.
  adobe.SetBlendingMode(13);
  sRect->SetAdobeAttributes(adobe);
  VyrPrtFillAttributes fill;
  fill.SetFillColorIndex(index);
  fill.SetFillRule(VyrPrtFillAttributes::kRuleEvenOdd);
  sRect->SetFillAttributes(fill);
  sRect->SetDrawStyle(18);
  sRect->SetRadius(5, 5);
  sRect->SetPoints({10, 80}, {40, 40});
  sImage->AddChild(sRect.Get());

  const std::string rect =
      R"({"class":"VyrPrtRectangleElt","id":"r\"1","title":"two\nlines","description":"","spaceHandling":"",)"
      R"("visibility":1,"opacity":255,"clipPathID":"","maskID":"","filterID":"",)"
      R"("transform":[["translate",0.1,1e+300],["scaleY",-1],["rotate",0.5],["matrix",1,3,2,4]],)"
      R"("adobe":{"blendingMode":13,"opacityShare":0,"knockout":0},)"
      R"("clipPath":null,"mask":null,"filter":null,"pattern":null,"drawStyle":18,)"
      R"("stroke":{"colorIndex":0,"opacity":255,"type":0,"typePattern":[],"width":1,"style":0,"cap":10,)"
      R"("join":13,"mode":0,"gradientType":0,"gradient":{}},)"
      R"("fill":{"style":0,"rule":1,"colorIndex":1,"opacity":255,"gradientType":0,"gradient":{},)"
      R"("pattern":{"image":false,"first":[0,0],"second":[0,0]},"patternRefPoint":[0,0]},)"
      R"("radius":[5,5],"points":[[10,80],[40,40]]})";
  // The roots form an array even when there is one. The image's matrix was not set and shows as
  // the identity 1,0,0,1, and the colour table comes out as RGB triples in the order of their
  // indices.
  EXPECT_EQ(VyrModelRootsToJson(*sModel),
            R"([{"class":"VyrPrtImageElt",)" + kUnsetCommon +
                R"(,"size":[300,400],"units":1,"origin":[10,-20],"matrix":[1,0,0,1],)"
                R"("colorTable":[[0,0,0],[255,128,1]],"children":[)" +
                rect + "]}]");
}

TEST(ModelJson, ContainersWriteTheirOwnFieldsBeforeTheirChildren) {
  VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
  VyrPrtGroupAttributes attributes;
  VyrPrintLinkURI link;
  link.SetElementId("part3");
  link.SetLinkShow(1);
  attributes.SetLinkURI(link);
  sGroup->SetGroupAttributes(attributes);
  VyrSmartPtr<VyrPrtDefsElt> sDefs = Make<VyrPrtDefsElt>();
  VyrSmartPtr<VyrPrtSymbolElt> sSymbol = Make<VyrPrtSymbolElt>();
  sSymbol->SetSize({4, 2});
  sDefs->AddChild(sSymbol.Get());
  sGroup->AddChild(sDefs.Get());

  const std::string json = VyrElementToJson(sGroup.Get());
  // The expected text is built from the inside out, symbol into defs into group, to match the
  // nesting made above.
  const std::string symbol =
      R"({"class":"VyrPrtSymbolElt",)" + kUnsetCommon + R"(,"origin":[0,0],"size":[4,2],"children":[]})";
  // The three containers differ in their own fields: the defs add text attributes after the paint,
  // the group adds its link, and the symbol has no paint at all.
  const std::string defs =
      R"({"class":"VyrPrtDefsElt",)" + kUnsetCommon + "," + kDefaultPaint +
      R"(,"textAttributes":{"font":null,"weight":26,"height":15,"anchor":32,"slant":0,"direction":0,)"
      R"("extraSpacing":0,"expansion":1,"writingMode":0,"fontVersion":0,"style":26},"children":[)" +
      symbol + "]}";
  EXPECT_EQ(json, R"({"class":"VyrPrtGroupElt",)" + kUnsetCommon + "," + kDefaultPaint +
                      R"(,"groupAttributes":{"linkURI":{"baseURL":"","elementId":"part3","linkShow":1}},)"
                      R"("children":[)" +
                      defs + "]}");
}

TEST(ModelJson, PathSegmentsCarryTheirPoints) {
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  VyrPrtPathSegCurveToCubic cubic;
  cubic.SetCP1({0, 10});
  cubic.SetCP2({10, 10});
  cubic.SetTarget({10, 0});
  VyrPrtPathSegCurveToQuadratic quadratic;
  quadratic.SetCP1({15, -5});
  quadratic.SetTarget({20, 0});
  VyrPrtPathSegArcTo arc;
  // The centre form and the end-point form set below describe the same arc. Radius 5 around (25,0)
  // at 180 degrees is (20,0), and a sweep of -180 leads to angle 0, which is (30,0).
  arc.SetCenter({25, 0});
  arc.SetRX(5);
  arc.SetRY(5);
  arc.SetStartAngle(180);
  arc.SetSweepAngle(-180);
  arc.SetEndPointParameters({{20, 0}, {30, 0}, false, true});
  // Default-constructed segments are enough here; their target is expected as [0,0].
  sPath->AddPathSegment(VyrPrtPathSegMoveTo());
  sPath->AddPathSegment(cubic);
  sPath->AddPathSegment(quadratic);
  sPath->AddPathSegment(arc);
  sPath->AddPathSegment(VyrPrtPathSegLineTo());
  sPath->AddPathSegment(VyrPrtPathSegClosePath());

  const std::string json = VyrElementToJson(sPath.Get());
  const std::string segments =
      R"("segments":[{"type":"moveTo","target":[0,0]},)"
      R"({"type":"cubic","cp1":[0,10],"cp2":[10,10],"target":[10,0]},)"
      R"({"type":"quadratic","cp1":[15,-5],"target":[20,0]},)"
      R"({"type":"arc","center":[25,0],"rx":5,"ry":5,"rotation":0,"startAngle":180,"sweepAngle":-180,)"
      R"("endPoint":{"start":[20,0],"end":[30,0],"largeArc":false,"sweep":true}},)"
      R"({"type":"lineTo","target":[0,0]},{"type":"close"}]})";
  // Stops the test if the text is too short. Otherwise the unsigned subtraction below would wrap
  // and substr would throw out_of_range.
  ASSERT_GE(json.size(), segments.size());
  // Compares the tail alone, which also requires the segments to be the last field of the path.
  EXPECT_EQ(json.substr(json.size() - segments.size()), segments);
}

TEST(ModelJson, LinksBackToAnOpenElementBecomeReferences) {
  VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
  sGroup->SetID("g");
  VyrSmartPtr<VyrPrtCircleElt> sCircle = Make<VyrPrtCircleElt>();
  // The mask leads back to the group that holds the circle, and the pattern set next leads to the
  // circle itself. Followed without a check, either link would make the writer recurse without
  // end.
  sCircle->SetMask(sGroup.Get());
  sCircle->SetPattern(sCircle.Get());
  sGroup->AddChild(sCircle.Get());
  VyrSmartPtr<VyrPrtLineElt> sShared = Make<VyrPrtLineElt>();
  sShared->SetID("clip");
  sGroup->SetClipPath(sShared.Get());
  sCircle->SetClipPath(sShared.Get());

  const std::string json = VyrElementToJson(sGroup.Get());
  EXPECT_NE(json.find(R"("mask":{"ref":"g"})"), std::string::npos) << json;
  // The circle was never given an id, yet its link to itself must still become a reference.
  EXPECT_NE(json.find(R"("pattern":{"ref":""})"), std::string::npos) << json;
  // A linked element that is not being written is written in full, each time.
  const std::string clip = R"("clipPath":{"class":"VyrPrtLineElt","id":"clip")";
  const std::size_t first = json.find(clip);
  ASSERT_NE(first, std::string::npos) << json;
  // Searching from first + 1 demands a second occurrence: the group and the circle each write the
  // shared line in full, since it is already closed when the circle is reached.
  EXPECT_NE(json.find(clip, first + 1), std::string::npos) << json;

  // The links hold references; untie them so that both elements can go.
  sCircle->SetMask(nullptr);
  sCircle->SetPattern(nullptr);
}

TEST(ModelJson, EffectsAreWrittenAtEachUseAndTheUnusedOnesUnderTheRoot) {
  // Two shapes share clip path "c", one uses mask "m", and nothing uses "lone". All three are
  // defined after the shapes, so the links have to be resolved from later definitions.
  VyrTestResult result = VyrInterpretSnippet(
      R"svg(<svg width="10" height="10"><rect clip-path="url(#c)"/><circle clip-path="url(#c)" mask="url(#m)"/>)svg"
      R"svg(<clipPath id="c" clipPathUnits="userSpaceOnUse"><rect/></clipPath>)svg"
      R"svg(<mask id="m" maskUnits="userSpaceOnUse" externalResourcesRequired="true"><rect/></mask>)svg"
      R"svg(<clipPath id="lone"/></svg>)svg");
  const std::string json = VyrRootsJson(result);
  const std::string clip =
      R"("clipPath":{"class":"VyrPrtClipPathElt","id":"c")";
  const std::size_t first = json.find(clip);
  ASSERT_NE(first, std::string::npos) << json;
  EXPECT_NE(json.find(clip, first + 1), std::string::npos) << json;
  EXPECT_NE(json.find(R"("clipPathUnits":"userSpaceOnUse","externalResourcesRequired":0)"), std::string::npos)
      << json;
  // A mask is linked placed in the user space of its element.
  EXPECT_NE(json.find(R"("maskUnits":"userSpaceOnUse","maskContentUnits":"userSpaceOnUse","externalResourcesRequired":1)"),
            std::string::npos)
      << json;
  // The position matters as well as the presence: the two searches below start here and see only
  // what is written from the unused effects on.
  const std::size_t unused = json.find(R"({"class":"VyrPrtUnusedEffectsElt")");
  ASSERT_NE(unused, std::string::npos) << json;
  EXPECT_NE(json.find(R"({"class":"VyrPrtClipPathElt","id":"lone")", unused), std::string::npos) << json;
  // Clip path "c" was used, so it must not turn up again. This holds only while the unused effects
  // come after the shapes.
  EXPECT_EQ(json.find(R"("id":"c")", unused), std::string::npos) << json;
}

}  // namespace
