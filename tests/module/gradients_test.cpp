#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGDispatch.h"
#include "core/SVGParserContext.h"
#include "paint/SVGGradients.h"
#include "styling_fixture.h"

// Gradient handling: each snippet's children are dispatched as the
// children of a root, and the gradients are looked at in the definition
// containers they leave.

namespace {

// The two sides differ so that a percentage taken of the wrong one shows: 25% is 100 across the
// width but 50 along the height. The height also serves the y flip, where a y of 1 becomes 200 - 1
// = 199.
constexpr double kWidth = 400.0;
constexpr double kHeight = 200.0;

// Holds the parsing context together with a group that serves as the parent of whatever is
// dispatched. The context outlives a single Run, so definitions and paint left by one call are
// still there for the next.
struct GradientFixture : StylingFixture {
  VyrSmartPtr<VyrPrtGroupElt> group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();

  explicit GradientFixture(bool iClockwise = true) {
    // The wrapper that Run puts around a snippet has no width or height, so percentages and the y
    // flip depend on the values set here.
    context.viewportWidth = kWidth;
    context.viewportHeight = kHeight;
    context.clockwiseRef = iClockwise;
  }

  // Dispatches each child of the snippet's root; answers the last result.
  int Run(const std::string& iChildren) {
    // The wrapper declares the xlink prefix, which lets snippets write xlink:href without a
    // declaration. The markup uses single quotes throughout so that it fits into C++ string
    // literals unescaped.
    VyrIDOMElement_var root = Parse(("<svg xmlns:xlink='http://www.w3.org/1999/xlink'>" + iChildren + "</svg>").c_str());
    int definitions = 0;
    return SVGParseChildren(context, root, group.Get(), &definitions, SVGAllSteps, true);
  }

  // The gradient element with the identifier among the definitions.
  template <class T = VyrPrtBaseGradientElt>
  const T* Gradient(std::string_view iId) const {
    // Null comes back both for an unknown identifier and for a definition of another type than T,
    // so asking for the concrete type also checks the kind of gradient. The raw pointer is into
    // what the context holds: use it only while the fixture lives.
    const SVGDefinitionIndex::Match* match = context.defsList.FindLast(iId);
    return match ? VyrDynamicCast<T>(match->child) : nullptr;
  }

  // An unknown gradient gives the same empty list as one without stops. A test that expects no
  // stops has to check separately that the gradient exists.
  std::vector<double> Offsets(std::string_view iId) const {
    std::vector<double> offsets;
    if (const auto* gradient = Gradient(iId))
      for (const auto& stop : gradient->GetGradientStopArray()) offsets.push_back(stop->GetOffset());
    return offsets;
  }
};

// GetColor hands out all four channels through references, so the three colour ones are fetched
// here only to be dropped.
double Alpha(const VyrPrtGradientStopElt& iStop) {
  double red = 0, green = 0, blue = 0, alpha = 0;
  iStop.GetColor(red, green, blue, alpha);
  return alpha;
}

// SVG's defaults: in bounding-box units (the default) fractions of a unit
// box kept the document's way up; in user space lengths of the viewport,
// y turned with the axis.
TEST(GradientHandler, DefaultsAreSVGsInEitherUnits) {
  const double half = 0.5 * std::sqrt((kWidth * kWidth + kHeight * kHeight) / 2.0);
  struct Case {
    const char* gradient;
    bool clockwise;
    VyrMathPoint2D first, second;
    double radius;
  } cases[] = {
      {"<linearGradient id='g'/>", true, {0.0, 0.0}, {1.0, 0.0}, 0.0},
      {"<linearGradient id='g' gradientUnits='objectBoundingBox'/>", false, {0.0, 0.0}, {1.0, 0.0}, 0.0},
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse'/>", true, {0.0, kHeight}, {kWidth, kHeight}, 0.0},
      {"<linearGradient id='g' gradientUnits='userSpaceOnUse'/>", false, {0.0, 0.0}, {kWidth, 0.0}, 0.0},
      {"<radialGradient id='g'/>", true, {0.5, 0.5}, {0.5, 0.5}, 0.5},
      {"<radialGradient id='g' gradientUnits='userSpaceOnUse'/>", true, {200.0, 100.0}, {200.0, 100.0}, half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gradient) + (c.clockwise ? " turned" : ""));
    GradientFixture fixture(c.clockwise);
    EXPECT_EQ(fixture.Run(c.gradient), 0);
    const VyrPrtBaseGradientElt* gradient = fixture.Gradient("g");
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetSpreadMethod(), VyrPrtBaseGradientElt::Pad);
    EXPECT_TRUE(gradient->GetGradientStopArray().empty());
    if (const auto* linear = VyrDynamicCast<VyrPrtLinearGradientElt>(gradient)) {
      EXPECT_EQ(linear->GetStartPoint(), c.first);
      EXPECT_EQ(linear->GetEndPoint(), c.second);
    } else {
      const auto* radial = VyrDynamicCast<VyrPrtRadialGradientElt>(gradient);
      ASSERT_NE(radial, nullptr);
      EXPECT_EQ(radial->GetCenterPoint(), c.first);
      EXPECT_EQ(radial->GetFocalPoint(), c.second);
      EXPECT_NEAR(radial->GetRadius(), c.radius, 1e-9);
    }
  }
}

TEST(GradientHandler, PercentagesAreOfTheViewportOrOfTheBox) {
  const std::string attributes = "x1='25%' y1='1' x2='50%' y2='50%' spreadMethod='reflect'";
  GradientFixture fixture;
  fixture.Run("<linearGradient id='u' gradientUnits='userSpaceOnUse' " + attributes + "/>" +
              "<linearGradient id='b' " + attributes + "/>");
  const auto* user = fixture.Gradient<VyrPrtLinearGradientElt>("u");
  const auto* box = fixture.Gradient<VyrPrtLinearGradientElt>("b");
  ASSERT_NE(user, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(user->GetStartPoint(), VyrMathPoint2D(100.0, kHeight - 1.0));
  EXPECT_EQ(user->GetEndPoint(), VyrMathPoint2D(200.0, 100.0));
  EXPECT_EQ(user->GetSpreadMethod(), VyrPrtBaseGradientElt::Reflect);
  EXPECT_FALSE(user->GetBoundingBoxUnits());
  EXPECT_EQ(box->GetStartPoint(), VyrMathPoint2D(0.25, 1.0));
  EXPECT_EQ(box->GetEndPoint(), VyrMathPoint2D(0.5, 0.5));
  EXPECT_TRUE(box->GetBoundingBoxUnits());
}

// Each focal coordinate the gradient does not give (or gives unreadably)
// is the centre's; "r" takes lengths and percentages.
TEST(GradientHandler, FocalPointTakesWhatItLacksFromTheCentre) {
  struct Case {
    const char* attributes;
    VyrMathPoint2D focal;
    double radius;
  } cases[] = {
      {"fx='10' fy='20' r='5'", {10.0, kHeight - 20.0}, 5.0},
      {"fx='10' r='5'", {10.0, kHeight - 60.0}, 5.0},
      {"fy='20' r='1in'", {50.0, kHeight - 20.0}, 90.0},
      {"fx='10' fy='' r='5'", {10.0, kHeight - 60.0}, 5.0},
      {"fx='10' fy='abc' r='5'", {10.0, kHeight - 60.0}, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    GradientFixture fixture;
    fixture.Run(std::string("<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50' cy='60' ") +
                "spreadMethod='repeat' " + c.attributes + "/>");
    const auto* radial = fixture.Gradient<VyrPrtRadialGradientElt>("g");
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->GetCenterPoint(), VyrMathPoint2D(50.0, kHeight - 60.0));
    EXPECT_EQ(radial->GetFocalPoint(), c.focal);
    EXPECT_EQ(radial->GetRadius(), c.radius);
    EXPECT_EQ(radial->GetSpreadMethod(), VyrPrtBaseGradientElt::Repeat);
  }
}

// A percentage is divided by 100 and a plain number is taken as the fraction itself, so 150 means
// 150 and is cut to 1, not read as 1.5. Blanks around the value are accepted. The expected
// fractions are exact in binary, which is why the vectors can be compared with plain equality.
TEST(GradientStops, OffsetsAreFractionsKeptToTheUnitRange) {
  struct Case {
    const char* offset;
    double expected;
  } cases[] = {
      {"50%", 0.5}, {"0.5", 0.5}, {"150", 1.0}, {"-1", 0.0}, {"-20%", 0.0}, {" 25% ", 0.25},
      {"inherit", 0.0},  // the fresh stop's offset
      {"5px%x", 0.0},    // unreadable: the stop keeps its default offset
  };
  for (const Case& c : cases) {
    GradientFixture fixture;
    fixture.Run(std::string("<linearGradient id='g'><stop offset='") + c.offset + "'/></linearGradient>");
    EXPECT_EQ(fixture.Offsets("g"), std::vector<double>{c.expected}) << c.offset;
  }
}

// The stop child is found by its name in any case, ahead of the tag
// lookup; names that only look like it are no stops.
TEST(GradientStops, OnlyTheStopNameInAnyCaseAddsAStop) {
  struct Case {
    const char* tag;
    std::size_t stops;
  } cases[] = {{"stop", 1}, {"STOP", 1}, {"Stop", 1}, {"stops", 0}, {"sto", 0}, {"s:stop", 0}, {"desc", 0}};
  for (const Case& c : cases) {
    GradientFixture fixture;
    fixture.Run(std::string("<linearGradient id='g'><") + c.tag + " offset='0.5'/></linearGradient>");
    // The gradient must be present even in the rows that expect no stops; otherwise a gradient
    // that was never made could pass for one with an ignored child.
    ASSERT_NE(fixture.Gradient("g"), nullptr) << c.tag;
    EXPECT_EQ(fixture.Gradient("g")->GetGradientStopArray().size(), c.stops) << c.tag;
  }
}

// The style rows also carry an offset because a stop whose only attribute is style adds no stop at
// all, as the third stop of the colour test shows. Without it the size check below would fail
// before any opacity was compared.
TEST(GradientStops, StopOpacityIsClampedInBothForms) {
  struct Case {
    const char* stop;
    double alpha;
  } cases[] = {
      {"stop-opacity='2'", 1.0},
      {"stop-opacity='-1'", 0.0},
      {"stop-opacity='0.25'", 0.25},
      {"stop-opacity='50%'", 1.0},  // no percentage: the default stays
      {"offset='0' style='stop-opacity:2'", 1.0},
      {"offset='0' style='stop-opacity:-3'", 0.0},
      {"offset='0' style='stop-opacity:0.5'", 0.5},
  };
  for (const Case& c : cases) {
    GradientFixture fixture;
    fixture.Run(std::string("<linearGradient id='g'><stop ") + c.stop + "/></linearGradient>");
    const auto* gradient = fixture.Gradient("g");
    ASSERT_NE(gradient, nullptr);
    ASSERT_EQ(gradient->GetGradientStopArray().size(), 1u) << c.stop;
    EXPECT_FLOAT_EQ(Alpha(*gradient->GetGradientStopArray()[0]), c.alpha) << c.stop;
  }
}

// The style wins over the attribute: the second stop is red by its attribute and blue by its
// style, and reads as (0, 0, 1, 1). The third stop is well formed but has only a style, so the
// count stays at 2.
TEST(GradientStops, ColourComesFromTheAttributeThenTheStyle) {
  GradientFixture fixture;
  fixture.Run(
      "<linearGradient id='g'>"
      "<stop offset='0' stop-color='#ff0000'/>"
      "<stop offset='1' stop-color='red' style='stop-color:#0000ff'/>"
      "<stop style='stop-color:lime;stop-opacity:0.5'/>"  // no own attribute: no stop
      "</linearGradient>");
  const auto* gradient = fixture.Gradient("g");
  ASSERT_NE(gradient, nullptr);
  ASSERT_EQ(gradient->GetGradientStopArray().size(), 2u);
  double red = 0, green = 0, blue = 0, alpha = 0;
  gradient->GetGradientStopArray()[0]->GetColor(red, green, blue, alpha);
  EXPECT_EQ((std::vector<double>{red, green, blue, alpha}), (std::vector<double>{1, 0, 0, 1}));
  gradient->GetGradientStopArray()[1]->GetColor(red, green, blue, alpha);
  EXPECT_EQ((std::vector<double>{red, green, blue, alpha}), (std::vector<double>{0, 0, 1, 1}));
}

// The stops share one scratch gradient where they can; each must read as
// it does alone in a gradient of its own, whatever the stops before it
// did to the fill: a style that edits the stop, one that puts another
// gradient in the fill, none at all.
TEST(GradientStops, EachStopReadsAsItDoesAlone) {
  // The order matters: each stop leaves out something that the one before it set, so leftovers
  // would show. The second has no colour after a green one at a quarter opacity, and the fourth
  // has only an opacity after a stop that put the gradient h in the fill.
  const std::vector<std::string> stops = {
      "<stop offset='0.1' stop-color='#ff0000' style='stop-color:#00ff00;stop-opacity:0.25'/>",
      "<stop offset='0.2'/>",
      "<stop offset='0.3' stop-color='#102030' style='fill:url(#h)'/>",
      "<stop offset='0.4' stop-opacity='0.5'/>",
      "<stop offset='0.5' style='stop-opacity:0.75'/>",
      "<stop offset='60%' stop-color='blue'/>",
  };
  // Placed before the tested gradient in every run, since a reference finds only what is already
  // defined. Its stop and x2 are unlike those of the tested stops, so values leaking out of it
  // would be noticed.
  const std::string other = "<linearGradient id='h' x2='7'><stop offset='0.9' stop-color='#abcdef'/></linearGradient>";
  // Flattens each stop into five numbers, offset first and then the four channels. One vector
  // comparison then covers the number of stops, their order and their values.
  auto colours = [](const VyrPrtBaseGradientElt& iGradient) {
    std::vector<double> values;
    for (const auto& stop : iGradient.GetGradientStopArray()) {
      double red = 0, green = 0, blue = 0, alpha = 0;
      stop->GetColor(red, green, blue, alpha);
      values.insert(values.end(), {stop->GetOffset(), red, green, blue, alpha});
    }
    return values;
  };
  // Linear and radial gradients are separate elements, so the whole comparison is made once for
  // each.
  for (const char* kind : {"linearGradient", "radialGradient"}) {
    std::string together = other + "<" + kind + " id='all'>";
    for (const std::string& stop : stops) together += stop;
    together += std::string("</") + kind + ">";
    GradientFixture all;
    all.Run(together);
    ASSERT_NE(all.Gradient("all"), nullptr) << kind;
    // Gathers the values of the single-stop gradients in the order of the stops, which makes the
    // list comparable with the one read from the full gradient: six stops of five numbers, 30
    // values on each side.
    std::vector<double> alone;
    for (const std::string& stop : stops) {
      GradientFixture one;
      one.Run(other + "<" + kind + " id='one'>" + stop + "</" + kind + ">");
      ASSERT_NE(one.Gradient("one"), nullptr) << kind << stop;
      const std::vector<double> values = colours(*one.Gradient("one"));
      alone.insert(alone.end(), values.begin(), values.end());
    }
    EXPECT_EQ(colours(*all.Gradient("all")), alone) << kind;
  }
}

// Each stop's definition container records the paint in force for the
// stop: the gradient's own, however the stops and other children before it
// changed the paint inside their elements. Compared with the container of
// the same stop read alone in the gradient.
TEST(GradientStops, EveryStopContainerRecordsThePaintInForce) {
  // The opening tag sets fill, stroke, stroke width and fill opacity away from plain values, so
  // that a container recording some other paint than the gradient's own differs visibly.
  const std::string open = "<linearGradient id='g' fill='#123456' stroke='red' stroke-width='3' fill-opacity='0.5'>";
  // The group is no stop but changes the paint within itself and holds a shape. It stands before
  // the last two stops to show that its lime fill and width of 7 are gone again when they are
  // read.
  const std::vector<std::string> children = {
      "<stop offset='0.1' style='fill:url(#h);stroke:none'/>",
      "<stop offset='0.2' stop-color='blue' style='stroke-width:9;fill-opacity:1'/>",
      "<g fill='lime' stroke-width='7'><rect width='1' height='1'/></g>",
      "<stop offset='0.3'/>",
      "<stop offset='0.4' style='stop-color:#0f0'/>",
  };
  const std::string other = "<linearGradient id='h' x2='7'><stop offset='0.9' stop-color='#abcdef'/></linearGradient>";
  // The defaulted comparison goes member by member, so draw style, stroke and fill all have to
  // agree for two containers to count as equal.
  struct Paint {
    int drawStyle;
    VyrPrtStrokeAttributes stroke;
    VyrPrtFillAttributes fill;
    bool operator==(const Paint&) const = default;
  };
  // Collects the paint of those containers whose single child is a gradient stop, in list order,
  // and passes over empty slots and the containers of gradients. The values are copied, so they
  // stay usable after the fixture is gone.
  auto stopPaints = [](const GradientFixture& iFixture) {
    std::vector<Paint> paints;
    for (const auto& container : iFixture.context.defsList.Containers())
      if (container && container->GetChildCount() == 1 &&
          container->GetChild(0)->IsAKindOf(VyrPrtGradientStopElt::MetaObject()))
        paints.push_back({container->GetDrawStyle(), container->GetStrokeAttributes(), container->GetFillAttributes()});
    return paints;
  };
  std::string together = other + open;
  for (const std::string& child : children) together += child;
  GradientFixture all;
  all.Run(together + "</linearGradient>");
  std::vector<Paint> alone;
  for (const std::string& child : children) {
    // The group yields no stop container, so there is nothing to compare it with alone. It takes
    // part only in the combined run.
    if (!child.starts_with("<stop")) continue;
    GradientFixture one;
    one.Run(other + open + child + "</linearGradient>");
    // Two entries are expected: the stop of h, which is defined first, and the stop under test,
    // which is therefore at index 1.
    const std::vector<Paint> paints = stopPaints(one);
    // The referenced gradient's own stop comes first.
    ASSERT_EQ(paints.size(), 2u) << child;
    alone.push_back(paints[1]);
  }
  const std::vector<Paint> paints = stopPaints(all);
  // One stop from h and four from the tested gradient; the fifth child is the group and adds none.
  ASSERT_EQ(paints.size(), 5u);
  // Skips the stop of h and compares the remaining four with the four read alone. Passing both end
  // iterators makes a difference in length fail as well, without reading past the shorter range.
  EXPECT_TRUE(std::equal(paints.begin() + 1, paints.end(), alone.begin(), alone.end()));
  // The stops are read under the gradient's own paint, not the default.
  EXPECT_EQ(paints[1].stroke.GetStrokeWidth(), 3.0);
}

// A definition container shares the bundles of the one made before it when
// they hold the paint in force. Whatever came before, it must record what
// it records after a definition whose paint differs (and leaves the paint
// in force as it was), which it cannot share.
TEST(DefinitionPaint, EachContainerRecordsThePaintInForce) {
  // The rows cover equal paint, paint that differs in fill, in stroke or in several properties,
  // and definitions of different kinds. In the last one the earlier gradient has a stop, so more
  // than one container precedes the one checked.
  struct Case {
    const char* before;
    const char* definition;
  } cases[] = {
      {"<defs fill='red'/>", "<defs fill='red'/>"},
      {"<defs fill='red'/>", "<defs fill='blue'/>"},
      {"<defs stroke-width='2'/>", "<defs stroke-width='3'/>"},
      {"<defs/>", "<defs stroke='red' fill-opacity='0.5'/>"},
      {"<linearGradient id='a'/>", "<linearGradient id='b'/>"},
      {"<linearGradient id='a'/>", "<radialGradient id='b'/>"},
      {"<linearGradient id='a' stroke='red'><stop offset='0'/></linearGradient>", "<linearGradient id='b'/>"},
  };
  // Reads the container added last, so the list must not be empty. The tuple holds copies of the
  // attributes rather than references into the container.
  auto lastPaint = [](const GradientFixture& iFixture) {
    const VyrPrtDefsElt& last = *iFixture.context.defsList.Containers().back();
    return std::make_tuple(last.GetDrawStyle(), last.GetStrokeAttributes(), last.GetFillAttributes());
  };
  for (const Case& c : cases) {
    GradientFixture next;
    next.Run(std::string(c.before) + c.definition);
    GradientFixture spaced;
    // The stroke width of 7 occurs in no row, so the container in between can never match the one
    // after it. That forces the definition's bundles to be made afresh, which gives the reference
    // result for the run without the spacer.
    spaced.Run(std::string(c.before) + "<defs stroke-width='7'/>" + c.definition);
    ASSERT_FALSE(next.context.defsList.Empty()) << c.definition;
    EXPECT_EQ(lastPaint(next), lastPaint(spaced)) << c.before << c.definition;
  }
}

// A referencing gradient without stops takes those of the first gradient
// of its chain that has any; one with stops keeps only its own.
TEST(GradientReference, StopsComeFromTheFirstGradientThatHasAny) {
  GradientFixture fixture;
  fixture.Run(
      "<linearGradient id='a'><stop offset='0.1'/><stop offset='0.2'/></linearGradient>"
      "<linearGradient id='b' xlink:href='#a'/>"
      "<radialGradient id='c' xlink:href='#b'/>"
      "<linearGradient id='d' xlink:href='#a'><stop offset='0.7'/><stop offset='0.8'/></linearGradient>");
  EXPECT_EQ(fixture.Offsets("b"), (std::vector<double>{0.1f, 0.2f}));
  EXPECT_EQ(fixture.Offsets("c"), (std::vector<double>{0.1f, 0.2f}));
  EXPECT_EQ(fixture.Offsets("d"), (std::vector<double>{0.7f, 0.8f}));
}

// Every attribute the gradient does not give comes from the nearest
// gradient of its chain that gives it; geometry only from one of its kind.
TEST(GradientReference, EachAttributeComesFromTheNearestGradientGivingIt) {
  GradientFixture fixture;
  fixture.Run(
      "<linearGradient id='lin' gradientUnits='userSpaceOnUse' x1='1' y1='2' x2='3' y2='4' spreadMethod='reflect' "
      "gradientTransform='translate(5)'/>"
      "<radialGradient id='rad' xlink:href='#lin' cx='6' r='7' spreadMethod='repeat'/>"
      "<radialGradient id='top' xlink:href='#rad' cy='8' fx='9'/>"
      "<linearGradient id='far' xlink:href='#top' x2='10'/>");
  const auto* top = fixture.Gradient<VyrPrtRadialGradientElt>("top");
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->GetBoundingBoxUnits());
  EXPECT_EQ(top->GetCenterPoint(), VyrMathPoint2D(6.0, kHeight - 8.0));
  EXPECT_EQ(top->GetFocalPoint(), VyrMathPoint2D(9.0, kHeight - 8.0));
  EXPECT_EQ(top->GetRadius(), 7.0);
  EXPECT_EQ(top->GetSpreadMethod(), VyrPrtBaseGradientElt::Repeat);
  EXPECT_EQ(top->GetTransformAttributes().GetMatrix().Apply({0.0, 0.0}).x, 5.0);
  // The linear one skips the radial ones for its geometry, not for the rest.
  const auto* far = fixture.Gradient<VyrPrtLinearGradientElt>("far");
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->GetStartPoint(), VyrMathPoint2D(1.0, kHeight - 2.0));
  EXPECT_EQ(far->GetEndPoint(), VyrMathPoint2D(10.0, kHeight - 4.0));
  EXPECT_EQ(far->GetSpreadMethod(), VyrPrtBaseGradientElt::Repeat);
}

// Stop counts on both sides of the few a print record holds inline.
TEST(GradientReference, EveryInheritedStopKeepsItsPlace) {
  for (int count : {0, 1, 4, 5, 9}) {
    SCOPED_TRACE(count);
    std::string stops;
    for (int i = 0; i < count; ++i) stops += "<stop offset='" + std::to_string(i / 10.0) + "'/>";
    GradientFixture fixture;
    fixture.Run("<linearGradient id='a'>" + stops + "</linearGradient><linearGradient id='b' xlink:href='#a'/>");
    EXPECT_EQ(fixture.Offsets("a").size(), static_cast<std::size_t>(count));
    EXPECT_EQ(fixture.Offsets("b"), fixture.Offsets("a"));
  }
}

// Only a reference of the form "#id" naming a gradient continues a chain.
TEST(GradientReference, OnlyAHashReferenceToAGradientInherits) {
  const struct {
    const char* href;
    std::vector<double> offsets;
  } cases[] = {
      {"#a", {0.25}}, {"a", {}}, {"#", {}}, {"url(#a)", {}}, {"#b", {}}, {"#r", {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.href);
    GradientFixture fixture;
    fixture.Run(std::string("<linearGradient id='a'><stop offset='0.25'/></linearGradient>") +
                "<rect id='r'><stop offset='0.5'/></rect>" +
                "<linearGradient id='b' xlink:href='" + row.href + "'/>");
    EXPECT_EQ(fixture.Offsets("b"), row.offsets);
  }
}

// The chain is followed in the document, wherever its gradients stand:
// the one holding the stops often comes last.
TEST(GradientReference, AGradientDefinedLaterIsFound) {
  GradientFixture fixture;
  VyrCheckCapture capture;
  fixture.Run(
      "<linearGradient id='c' xlink:href='#b'/>"
      "<linearGradient id='b' xlink:href='#a' x2='0.5'/>"
      "<linearGradient id='a'><stop offset='0.1'/><stop offset='0.2'/></linearGradient>");
  EXPECT_EQ(fixture.Offsets("c"), (std::vector<double>{0.1f, 0.2f}));
  EXPECT_EQ(fixture.Gradient<VyrPrtLinearGradientElt>("c")->GetEndPoint(), VyrMathPoint2D(0.5, 0.0));
  EXPECT_TRUE(capture.Reports().empty());
}

// A chain that comes back on itself ends there with a failed check; the
// gradients keep what the chain gave up to the loop.
TEST(GradientReference, AChainThatLoopsEndsWithACheck) {
  GradientFixture fixture;
  VyrCheckCapture capture;
  fixture.Run(
      "<linearGradient id='a' xlink:href='#b'><stop offset='0.3'/></linearGradient>"
      "<linearGradient id='b' xlink:href='#c'/>"
      "<linearGradient id='c' xlink:href='#a' x1='0.25'/>"
      "<linearGradient id='self' xlink:href='#self'/>");
  EXPECT_EQ(fixture.Offsets("b"), (std::vector<double>{0.3f}));
  EXPECT_EQ(fixture.Gradient<VyrPrtLinearGradientElt>("a")->GetStartPoint(), VyrMathPoint2D(0.25, 0.0));
  EXPECT_TRUE(fixture.Offsets("self").empty());
  EXPECT_EQ(std::ranges::count_if(capture.Reports(), [](const auto& iReport) {
              return iReport.expression == "!hrefChainLoops";
            }),
            4);
}

// The copied transform must map points as the referenced one does: the
// translation comes first, the linear part acts inside it.
TEST(GradientReference, InheritedTransformKeepsTheMatrix) {
  // Rotation combined with unequal scaling makes the order of the steps matter, so a copy that
  // rebuilt them in another order would give a different matrix.
  GradientFixture fixture;
  fixture.Run(
      "<radialGradient id='a' gradientTransform='translate(10,20) rotate(30) scale(2,3)'/>"
      "<radialGradient id='b' xlink:href='#a'/>");
  const VyrMath3x3Matrix expected = fixture.Gradient("a")->GetTransformAttributes().GetMatrix();
  const VyrMath3x3Matrix copied = fixture.Gradient("b")->GetTransformAttributes().GetMatrix();
  // Coefficients are counted from 1. A tolerance is used because the sine and cosine of the
  // rotation go through rounding on their way into the copy, unlike a plain translation by whole
  // numbers.
  for (int row = 1; row <= 3; ++row)
    for (int column = 1; column <= 3; ++column)
      EXPECT_NEAR(copied.GetCoef(row, column), expected.GetCoef(row, column), 1e-5) << row << column;
}

// A transform on its own is ignored. Next to a gradientTransform it is applied inside it: the
// point at x = 1 is scaled to 2 and then moved to 2 + 3 = 5. The opposite order would give (1 + 3)
// * 2 = 8, and ignoring the transform would give 4.
TEST(GradientHandler, TransformCountsOnlyAfterAGradientTransform) {
  GradientFixture fixture;
  fixture.Run(
      "<linearGradient id='t' transform='scale(2)'/>"
      "<linearGradient id='both' gradientTransform='translate(3)' transform='scale(2)'/>");
  EXPECT_TRUE(fixture.Gradient("t")->GetTransformAttributes().IsEmpty());
  const VyrMath3x3Matrix both = fixture.Gradient("both")->GetTransformAttributes().GetMatrix();
  EXPECT_EQ(both.Apply({1.0, 0.0}).x, 5.0);
}

TEST(GradientHandler, OtherTagsWithGradientMakeNothing) {
  GradientFixture fixture;
  // The element is parsed as the root and dispatched directly, so that the result and the
  // definition count of this one call can be seen; Run keeps the count to itself.
  VyrIDOMElement_var mesh = StylingFixture::Parse("<meshGradient id='m'><stop offset='1'/></meshGradient>");
  int definitions = 0;
  EXPECT_EQ(SVGDispatchChild(fixture.context, mesh, "meshGradient", fixture.group.Get(), &definitions), -1);
  EXPECT_EQ(definitions, 0);
  EXPECT_TRUE(fixture.context.defsList.Empty());
  // The fill's gradient type must be untouched too, since a gradient that is handled leaves its
  // type there, as the next test shows.
  EXPECT_EQ(fixture.context.currentFill.GetGradientType(), 0);
}

TEST(GradientHandler, GradientTypeStaysOnTheFillAndIsCounted) {
  VyrTestResult result = VyrInterpretSnippet(
      "<svg xmlns='http://www.w3.org/2000/svg'><radialGradient id='g'/><linearGradient id='h'/><rect/></svg>");
  ASSERT_EQ(result.result, 0);
  const auto* rect = VyrDynamicCast<VyrPrtRectangleElt>(result.Root()->GetChild(0));
  ASSERT_NE(rect, nullptr);
  // Type 1 is the linear gradient's, the one defined last; a radial one has type 2. The rect
  // refers to neither, so the type is only a trace on the fill, and the fill style still says
  // plain colour.
  EXPECT_EQ(rect->GetFillAttributes().GetGradientType(), 1);
  EXPECT_EQ(rect->GetFillAttributes().GetFillStyle(), VyrPrtFillAttributes::kStyleColor);
  EXPECT_NE(result.StatisticsText().find("Gradient count = 2"), std::string::npos) << result.StatisticsText();
}

// ---------------------------------------------------------------- paint

const VyrPrtBaseShapeElt* FirstShape(const VyrTestResult& iResult) {
  // Answers null if the run produced no root or if the root's first child is not a shape, so one
  // null check in the test covers both.
  return iResult.Root() ? VyrDynamicCast<VyrPrtBaseShapeElt>(iResult.Root()->GetChild(0)) : nullptr;
}

TEST(GradientPaint, FillAndStrokeCarryTheGradientRecord) {
  VyrTestResult result = VyrInterpretSnippet(
      "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='200'>"
      "<linearGradient id='l' gradientUnits='userSpaceOnUse' x1='10' y2='0' x2='30' gradientTransform='scale(2)'>"
      "<stop offset='0.5' stop-color='red'/></linearGradient>"
      "<radialGradient id='r' gradientUnits='userSpaceOnUse' cx='5' cy='6' r='7'><stop offset='1' stop-color='blue' stop-opacity='0.5'/>"
      "</radialGradient>"
      "<rect fill='url(#l)' style='stroke:url(#r)'/></svg>");
  const VyrPrtBaseShapeElt* rect = FirstShape(result);
  ASSERT_NE(rect, nullptr);
  const VyrPrtFillAttributes& fill = rect->GetFillAttributes();
  EXPECT_EQ(fill.GetFillStyle(), VyrPrtFillAttributes::kStyleGradient);
  EXPECT_EQ(fill.GetGradientType(), 1);
  const auto* linear = VyrDynamicCast<VyrPrintGradientLinear>(fill.GetGradient().Get());
  ASSERT_NE(linear, nullptr);
  EXPECT_EQ(linear->first, (VyrPrintGradientPoint{10.0f, 200.0f}));
  EXPECT_EQ(linear->second, (VyrPrintGradientPoint{30.0f, 200.0f}));
  EXPECT_EQ(linear->stops, (std::vector<VyrPrintGradientStop>{{0.5f, 1.0f, 0.0f, 0.0f, 1.0f}}));
  EXPECT_EQ(linear->matrix.Apply({1.0, 200.0}).x, 2.0);

  const VyrPrtStrokeAttributes& stroke = rect->GetStrokeAttributes();
  EXPECT_EQ(stroke.GetStrokeMode(), VyrPrtStrokeAttributes::kModeGradient);
  EXPECT_EQ(stroke.GetGradientType(), 2);
  const auto* radial = VyrDynamicCast<VyrPrintGradientRadial>(stroke.GetGradient().Get());
  ASSERT_NE(radial, nullptr);
  EXPECT_EQ(radial->first, (VyrPrintGradientPoint{5.0f, 194.0f}));
  EXPECT_EQ(radial->radius, 7.0f);
  EXPECT_EQ(radial->stops, (std::vector<VyrPrintGradientStop>{{1.0f, 0.0f, 0.0f, 1.0f, 0.5f}}));
}

// Editors write the definitions last: a paint names a gradient before it
// stands, and it is made once, counted once, and painted from both places.
TEST(GradientPaint, AGradientNamedBeforeItStandsIsMadeOnce) {
  VyrCheckCapture capture;
  VyrTestResult result = VyrInterpretSnippet(
      "<svg xmlns='http://www.w3.org/2000/svg'><rect width='10' height='10' fill='url(#g)'/>"
      "<rect width='10' height='10' style='stroke:url(#g)'/>"
      "<defs><linearGradient id='g'><stop offset='1' stop-color='red'/></linearGradient></defs></svg>");
  ASSERT_EQ(result.result, 0);
  const auto* filled = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(0));
  const auto* stroked = VyrDynamicCast<VyrPrtBaseShapeElt>(result.Root()->GetChild(1));
  ASSERT_TRUE(filled && stroked);
  EXPECT_EQ(filled->GetFillAttributes().GetFillStyle(), VyrPrtFillAttributes::kStyleGradient);
  ASSERT_NE(filled->GetFillAttributes().GetGradient().Get(), nullptr);
  EXPECT_EQ(filled->GetFillAttributes().GetGradient().Get()->stops.size(), 1u);
  EXPECT_EQ(stroked->GetStrokeAttributes().GetStrokeMode(), VyrPrtStrokeAttributes::kModeGradient);
  EXPECT_NE(result.StatisticsText().find("Gradient count = 1"), std::string::npos) << result.StatisticsText();
  EXPECT_TRUE(capture.Reports().empty());
}

// A colour given below a gradient paint is the paint from there on.
TEST(GradientPaint, AColourReplacesAnInheritedGradient) {
  VyrTestResult result = VyrInterpretSnippet(
      "<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='g'><stop offset='1'/></linearGradient>"
      "<g fill='url(#g)' stroke='url(#g)'><rect width='10' height='10' fill='red' stroke='blue'/></g></svg>");
  const auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(0));
  ASSERT_NE(group, nullptr);
  const auto* rect = VyrDynamicCast<VyrPrtBaseShapeElt>(group->GetChild(0));
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->GetFillAttributes().GetFillStyle(), VyrPrtFillAttributes::kStyleColor);
  EXPECT_EQ(rect->GetStrokeAttributes().GetStrokeMode(), VyrPrtStrokeAttributes::kModeColor);
}

// Bundles share their gradient; the scratch gradient of a gradient defined
// inside a group painted with another one must not write into the one the
// group's content inherits.
TEST(GradientPaint, AGradientInsideAGradientFilledGroupLeavesItsGradient) {
  VyrTestResult result = VyrInterpretSnippet(
      "<svg xmlns='http://www.w3.org/2000/svg'>"
      "<linearGradient id='a'><stop offset='0.1'/></linearGradient>"
      "<g fill='url(#a)'><linearGradient id='b'><stop offset='0.6'/><stop offset='0.7'/></linearGradient>"
      "<rect width='1' height='1'/></g>"
      "</svg>");
  ASSERT_EQ(result.result, 0);
  const auto* group = VyrDynamicCast<VyrPrtGroupElt>(result.Root()->GetChild(0));
  ASSERT_NE(group, nullptr);
  const auto* rect = VyrDynamicCast<VyrPrtRectangleElt>(group->GetChild(0));
  ASSERT_NE(rect, nullptr);
  const VyrPrintGradient* pGradient = rect->GetFillAttributes().GetGradient().Get();
  ASSERT_NE(pGradient, nullptr);
  EXPECT_EQ(pGradient->stops.size(), 1u);
}

// Each paint reference copies the gradient's stops; they are charged with
// the element itself, so many references to a long gradient stop early.
TEST(GradientPaint, CopiedStopsCountAgainstTheReferenceBudget) {
  const std::string gradient =
      "<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='g'>"
      "<stop offset='0'/><stop offset='0.3'/><stop offset='0.6'/><stop offset='1'/></linearGradient>";
  VyrTestOptions options;
  options.limits.maxReferencedElements = 10;  // two references of 1 element and 4 stops
  // A fill and a stroke are charged alike: 5 + 5 = 10, which just meets the limit, since the check
  // allows equality. A third reference would bring the sum to 15 and has to fail.
  EXPECT_EQ(VyrInterpretSnippet(gradient + "<rect fill='url(#g)'/><rect stroke='url(#g)'/></svg>", options).result, 0);
  VyrTestResult over =
      VyrInterpretSnippet(gradient + "<rect fill='url(#g)'/><rect fill='url(#g)'/><rect fill='url(#g)'/></svg>", options);
  EXPECT_EQ(over.result, E_BOUNDS);
  // The check is looked up by the text of its condition, so rewording that condition in the parser
  // means changing this string as well.
  EXPECT_TRUE(over.HasCheck("referencedElements <= limits.maxReferencedElements"));
}

// The stop list holds a few stops inline and moves them all out once it
// grows past them: order, copies, comparison and clearing must not care.
TEST(PrintGradient, StopListKeepsOrderAcrossItsInlineRoom) {
  // Counts and reservations are chosen from nothing to well beyond a few stops, so the list grows
  // by itself, is given room in advance, or both.
  for (std::size_t count : {0u, 1u, 4u, 5u, 8u, 9u, 20u}) {
    for (std::size_t reserved : {0u, 2u, 6u, 32u}) {
      SCOPED_TRACE(testing::Message() << count << " stops, " << reserved << " reserved");
      VyrPrintGradientStops list;
      std::vector<VyrPrintGradientStop> expected;
      list.reserve(reserved);
      for (std::size_t i = 0; i < count; ++i) {
        // The index serves as the offset, which makes every stop different and a swapped order
        // visible. The values may exceed 1 here because the list only stores them.
        const VyrPrintGradientStop stop{static_cast<float>(i), 0.5f, 0.25f, 0.125f, 1.0f};
        list.push_back(stop);
        expected.push_back(stop);
        // Reserves again with three stops already in the list. Depending on the row this moves
        // them to a larger place or asks for less room than there already is; in neither case may
        // a stop be lost.
        if (i == 2) list.reserve(count);
      }
      EXPECT_EQ(list.size(), count);
      EXPECT_EQ(list.empty(), count == 0);
      EXPECT_TRUE(list == expected);
      if (count > 0) {
        EXPECT_EQ(list.back(), expected.back());
      }
      const VyrPrintGradientStops copy = list;
      EXPECT_TRUE(copy == list);
      // This second copy is changed while the first is not. Altering one field of its last stop
      // must be enough to make the lists unequal, and must not reach the list it was copied from.
      VyrPrintGradientStops other = list;
      if (count > 0) {
        other[count - 1].opacity = 0.5f;
        EXPECT_FALSE(other == list);
      }
      other.clear();
      EXPECT_TRUE(other.empty());
      EXPECT_TRUE(other == std::vector<VyrPrintGradientStop>{});
      // Adding after clear shows that the list can be used again, whether or not its stops had
      // been moved out before. An empty run has no first stop to reuse and adds a default one.
      other.push_back(expected.empty() ? VyrPrintGradientStop{} : expected.front());
      EXPECT_EQ(other.size(), 1u);
    }
  }
}

// Goes from element to record, to a fresh element and to a second record, then compares the two
// records, so a value lost in either direction shows. All numbers are exact in single precision,
// so rounding cannot blur the result.
TEST(PrintGradient, BuildAndCopyRoundTrip) {
  VyrSmartPtr<VyrPrtRadialGradientElt> radial = VyrPrtEltFactory::Get().Create<VyrPrtRadialGradientElt>();
  radial->SetCenterPoint({1, 2});
  radial->SetFocalPoint({3, 4});
  radial->SetRadius(5);
  radial->SetSpreadMethod(VyrPrtBaseGradientElt::Repeat);
  VyrSmartPtr<VyrPrtGradientStopElt> stop = VyrPrtEltFactory::Get().Create<VyrPrtGradientStopElt>();
  stop->SetOffset(0.25);
  stop->SetColor(0.5, 0.25, 1, 0.75);
  radial->AddGradientStop(stop.Get());

  VyrSmartPtr<VyrPrintGradient> record;
  // The two functions count differently: building answers 1 when a record was made and 0 when not,
  // whereas copying answers 0 on success and 1 on failure.
  ASSERT_EQ(SVGBuildPrintGradient(radial.Get(), record), 1);
  VyrSmartPtr<VyrPrtRadialGradientElt> copy = VyrPrtEltFactory::Get().Create<VyrPrtRadialGradientElt>();
  EXPECT_EQ(SVGCopyPrintGradientToElement(record.Get(), copy.Get()), 0);
  VyrSmartPtr<VyrPrintGradient> again;
  ASSERT_EQ(SVGBuildPrintGradient(copy.Get(), again), 1);
  EXPECT_TRUE(again->Equals(*record));

  // Not a gradient: nothing is made, and a slot that held a record is emptied.
  EXPECT_EQ(SVGBuildPrintGradient(stop.Get(), again), 0);
  EXPECT_EQ(again.Get(), nullptr);
  // Set up only now, so it collects the reports of the two failing copies below. Each passes null
  // for one argument, and the report is recognised by that parameter's name.
  VyrCheckCapture capture;
  EXPECT_EQ(SVGCopyPrintGradientToElement(nullptr, copy.Get()), 1);
  EXPECT_EQ(SVGCopyPrintGradientToElement(record.Get(), nullptr), 1);
  EXPECT_TRUE(capture.Has("ipPrintGradient"));
  EXPECT_TRUE(capture.Has("opGradientElt"));
}

}  // namespace
