// Styling that a definition gets where it is used must equal what the same
// markup gives outside definitions: opacity factors on the unset opacity of
// a definition, and em lengths under its unset text height.

#include <gtest/gtest.h>

#include <string>

#include "VyrTestSupport.h"
#include "model/VyrPrintModel.h"

namespace {

// The first element of the class asked for, depth first below the root.
template <class Elt>
Elt* FindFirst(VyrPrtGraphicPrimitiveElt* ipElt) {
  if (!ipElt) return nullptr;
  if (auto* pFound = VyrDynamicCast<Elt>(ipElt)) return pFound;
  if (auto* pTree = VyrDynamicCast<VyrPrtNodeTreeElt>(ipElt))
    for (const auto& sChild : pTree->GetChildArray())
      if (Elt* pFound = FindFirst<Elt>(sChild.Get())) return pFound;
  return nullptr;
}

std::string Document(const std::string& iBody) {
  return R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">)" + iBody + "</svg>";
}

struct ReuseCase {
  const char* name;
  const char* direct;  ///< the markup drawn in place
  const char* reused;  ///< the same markup defined, then used
  int opacity;
  bool fill = false;  ///< the fill's opacity is looked at, else the stroke's
};

TEST(DefinitionStyling, OpacityFactorsGiveTheSameResultThroughAUse) {
  const ReuseCase cases[] = {
      {"attribute", R"(<rect stroke-opacity="0.5"/>)",
       R"(<defs><rect id="d" stroke-opacity="0.5"/></defs><use xlink:href="#d"/>)", 128},
      {"style", R"(<rect style="stroke-opacity:0.5"/>)",
       R"(<defs><rect id="d" style="stroke-opacity:0.5"/></defs><use xlink:href="#d"/>)", 128},
      {"under a group", R"(<g stroke-opacity="0.5"><rect stroke-opacity="0.5"/></g>)",
       R"(<defs><rect id="d" stroke-opacity="0.5"/></defs><g stroke-opacity="0.5"><use xlink:href="#d"/></g>)", 64},
      {"factors inside the definition", R"(<g stroke-opacity="0.5"><rect stroke-opacity="0.5"/></g>)",
       R"(<defs><g id="d" stroke-opacity="0.5"><rect stroke-opacity="0.5"/></g></defs><use xlink:href="#d"/>)", 64},
      // 0.1 then 0.5 rounds after each step: 26, then 13 (not 255 x 0.05).
      {"rounding per step", R"(<g stroke-opacity="0.1"><rect stroke-opacity="0.5"/></g>)",
       R"(<defs><rect id="d" stroke-opacity="0.5"/></defs><g stroke-opacity="0.1"><use xlink:href="#d"/></g>)", 13},
      {"no factor", R"(<g stroke-opacity="0.5"><rect/></g>)",
       R"(<defs><rect id="d"/></defs><g stroke-opacity="0.5"><use xlink:href="#d"/></g>)", 128},
      // Definitions once kept an opaque fill whatever the place of use said.
      {"fill under a group", R"(<g fill-opacity="0.5"><rect/></g>)",
       R"(<defs><rect id="d"/></defs><g fill-opacity="0.5"><use xlink:href="#d"/></g>)", 128, true},
      {"fill factors on both sides", R"(<g fill-opacity="0.5"><rect fill-opacity="0.5"/></g>)",
       R"(<defs><rect id="d" fill-opacity="0.5"/></defs><g fill-opacity="0.5"><use xlink:href="#d"/></g>)", 64, true},
      {"opaque fill", "<rect/>", R"(<defs><rect id="d"/></defs><use xlink:href="#d"/>)", 255, true},
  };
  for (const ReuseCase& c : cases) {
    for (const char* body : {c.direct, c.reused}) {
      VyrTestResult result = VyrInterpretSnippet(Document(body));
      auto* pRect = FindFirst<VyrPrtRectangleElt>(result.Root());
      ASSERT_TRUE(pRect) << c.name;
      const VyrPrtOpacity& opacity =
          c.fill ? pRect->GetFillAttributes().FillOpacity() : pRect->GetStrokeAttributes().StrokeOpacity();
      EXPECT_EQ(opacity.Get(0), c.opacity) << c.name << ": " << body;
      EXPECT_FALSE(opacity.IsUnset()) << c.name << ": " << body;
    }
  }
}

TEST(DefinitionStyling, UnsetOpacityIsNoRealValue) {
  VyrPrtStrokeAttributes real;
  real.SetStrokeOpacity(VyrPrtStrokeAttributes::kUnsetOpacity);
  VyrPrtStrokeAttributes unset;
  unset.StrokeOpacity().SetUnset();
  EXPECT_FALSE(real.StrokeOpacity().IsUnset());
  EXPECT_TRUE(unset.StrokeOpacity().IsUnset());
  EXPECT_FALSE(real == unset);

  // A real 200 is kept by completion; an unset one takes the context's.
  VyrPrtStrokeAttributes context;
  context.SetStrokeOpacity(100);
  real.StrokeOpacity().Complete(context.StrokeOpacity());
  EXPECT_EQ(real.GetStrokeOpacity(), 200);
  unset.StrokeOpacity().Multiply(0.5);
  EXPECT_TRUE(unset.StrokeOpacity().IsUnset());
  unset.StrokeOpacity().Complete(context.StrokeOpacity());
  EXPECT_EQ(unset.GetStrokeOpacity(), 50);

  // Completed from an unset opacity, the factors of both wait, outer first.
  VyrPrtFillAttributes outer, inner, top;
  outer.FillOpacity().SetUnset();
  outer.FillOpacity().Multiply(0.1);
  inner.FillOpacity().SetUnset();
  inner.FillOpacity().Multiply(0.5);
  inner.FillOpacity().Complete(outer.FillOpacity());
  EXPECT_TRUE(inner.FillOpacity().IsUnset());
  inner.FillOpacity().Complete(top.FillOpacity());
  EXPECT_EQ(inner.GetFillOpacity(), 13);
}

struct EmCase {
  const char* name;
  const char* body;
  double radius;
};

TEST(DefinitionStyling, EmLengthsUseTheTextHeightWhereTheDefinitionStands) {
  const EmCase cases[] = {
      {"defs, default height", R"(<defs><circle id="c" r="1em"/></defs><use xlink:href="#c"/>)", 15.0},
      {"defs, height of the defs", R"(<defs style="font-size:20"><circle id="c" r="2em"/></defs><use xlink:href="#c"/>)",
       40.0},
      {"defs inside a group", R"(<g style="font-size:10"><defs><circle id="c" r="2em"/></defs><use xlink:href="#c"/></g>)",
       20.0},
      {"height set inside the definition",
       R"(<defs><g id="c" style="font-size:8"><circle r="2em"/></g></defs><use xlink:href="#c"/>)", 16.0},
      {"percentage of the height in force",
       R"(<defs><g id="c" style="font-size:200%"><circle r="1em"/></g></defs><use xlink:href="#c"/>)", 30.0},
      {"symbol", R"(<symbol id="s"><circle r="1em"/></symbol><use xlink:href="#s"/>)", 15.0},
      {"symbol in defs under a group",
       R"(<g style="font-size:12"><defs><symbol id="s"><circle r="1em"/></symbol></defs></g><use xlink:href="#s"/>)", 12.0},
      // The height in force comes back after a sibling definition set one.
      {"sibling after a nested group",
       R"(<defs style="font-size:10"><g style="font-size:30"><symbol id="x"/></g><circle id="c" r="1em"/></defs>)"
       R"(<use xlink:href="#c"/>)",
       10.0},
  };
  for (const EmCase& c : cases) {
    VyrTestResult result = VyrInterpretSnippet(Document(c.body));
    auto* pCircle = FindFirst<VyrPrtCircleElt>(result.Root());
    ASSERT_TRUE(pCircle) << c.name;
    EXPECT_DOUBLE_EQ(pCircle->GetRadius(), c.radius) << c.name;
  }
}

// Content a use hands out below a display "none" is hidden like content
// written there, whatever paint it states; another use of the same
// definition elsewhere still draws.
TEST(DefinitionStyling, DisplayNoneHidesWhatAUseHandsOut) {
  const std::string body = R"(<defs><g id="d"><rect fill="red" stroke="blue"/></g></defs>)"
                           R"(<g display="none"><use xlink:href="#d"/></g><use xlink:href="#d"/>)";
  for (bool synchro : {false, true}) {
    VyrTestOptions options;
    options.visibilitySynchro = synchro;
    VyrTestResult result = VyrInterpretSnippet(Document(body), options);
    ASSERT_NE(result.Root(), nullptr);
    auto* pHidden = FindFirst<VyrPrtRectangleElt>(result.Root()->GetChild(0));
    auto* pShown = FindFirst<VyrPrtRectangleElt>(result.Root()->GetChild(1));
    ASSERT_TRUE(pHidden && pShown) << synchro;
    EXPECT_NE(pHidden, pShown);
    if (synchro) {
      EXPECT_EQ(pHidden->GetVisibility(), 0);
      EXPECT_NE(pShown->GetVisibility(), 0);
    } else {
      EXPECT_EQ(pHidden->GetDrawStyle(), 0);
      EXPECT_EQ(pShown->GetDrawStyle(), 24);
    }
  }
}

}  // namespace
