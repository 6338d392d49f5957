#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "VyrModelJson.h"
#include "VyrMMediaSVGInterpreter.h"
#include "VyrTestSupport.h"
#include "core/SVGBudget.h"
#include "model/VyrPrtBlockCache.h"
#include "parsing/MMParsingTools.h"

namespace {

std::string Repeat(const std::string& iPart, int iCount) {
  std::string text;
  for (int i = 0; i < iCount; ++i) text += iPart;
  return text;
}

// One root whose definitions double at every level: g<k> uses g<k-1> twice,
// and the root uses the last level once.
std::string DoublingRoot(int iLevels) {
  std::string svg = R"(<svg><defs><g id="g0"><rect width="1" height="1"/></g>)";
  for (int level = 1; level <= iLevels; ++level) {
    std::string use = "<use xlink:href=\"#g" + std::to_string(level - 1) + "\"/>";
    svg += "<g id=\"g" + std::to_string(level) + "\">" + use + use + "</g>";
  }
  return svg + "</defs><use xlink:href=\"#g" + std::to_string(iLevels) + "\"/></svg>";
}

// A document of several roots: an svg holding two or more svg children.
std::string Roots(const std::string& iRoot, int iCount) { return "<svg>" + Repeat(iRoot, iCount) + "</svg>"; }

std::string Nested(int iDepth) { return Repeat("<g>", iDepth) + "<rect/>" + Repeat("</g>", iDepth); }

std::string PathOf(int iSegments) { return "<path d=\"M0 0" + Repeat(" L1 1", iSegments - 1) + "\"/>"; }

int CountOf(const VyrTestResult& iResult, const std::string& iExpression) {
  return static_cast<int>(std::count_if(iResult.checks.begin(), iResult.checks.end(),
                                        [&](const VyrCheckReport& iCheck) { return iCheck.expression == iExpression; }));
}

int ChildCount(const VyrPrtGraphicPrimitiveElt* ipElement) {
  auto* tree = VyrDynamicCast<VyrPrtNodeTreeElt>(ipElement);
  return tree ? tree->GetChildCount() : 0;
}

// A hostile document, the limit that cuts it short and what stays.
struct BudgetCase {
  const char* name;
  std::string svg;
  const char* limit;
  std::uint64_t value;
  const char* check;
  int roots;         // roots left in the model
  int lastChildren;  // children of the last root left; -1: fewer than without the limit
};

const std::vector<BudgetCase>& BudgetCases() {
  static const std::vector<BudgetCase> cases = {
      {"ElementsOfSiblings", "<svg>" + Repeat("<rect/>", 1000) + "</svg>", "elements", 100,
       "elementsMade <= limits.maxElements", 1, 100},
      // The second root crosses the limit; the third is not made at all.
      {"ElementsAcrossRoots", Roots("<svg>" + Repeat("<rect/>", 60) + "</svg>", 3), "elements", 100,
       "elementsMade <= limits.maxElements", 2, 40},
      {"DefinitionContainersCount", "<svg>" + Repeat("<defs/>", 50) + "<rect/></svg>", "elements", 50,
       "elementsMade <= limits.maxElements", 1, 0},
      // One root of this chain charges 911 references; three fit in 2000.
      {"ReferencesAcrossRoots", Roots(DoublingRoot(6), 5), "references", 2000,
       "referencedElements <= limits.maxReferencedElements", 3, -1},
      // The deep branch keeps its first ten levels; its sibling is skipped.
      {"Nesting", "<svg>" + Nested(20) + "<rect/></svg>", "depth", 10, "nestingDepth <= limits.maxNestingDepth", 1,
       1},
      // The path that crosses the limit is already made and stays.
      {"PathSegments", "<svg>" + Repeat(PathOf(30), 3) + "</svg>", "path-segments", 50,
       "pathSegments <= limits.maxPathSegments", 1, 2},
      {"AttributesOfAChild", R"(<svg><rect a="1" b="2" c="3"/><rect a="1" b="2" c="3" d="4"/><rect/></svg>)",
       "attributes", 3, "attributeCount <= limits.maxAttributesPerElement", 1, 1},
      {"AttributesOfARoot", R"(<svg a="1" b="2" c="3" d="4"><rect/></svg>)", "attributes", 3,
       "attributeCount <= limits.maxAttributesPerElement", 0, 0},
      {"ModelBytes", Roots("<svg>" + Repeat("<rect transform='translate(1)'/>", 200) + "</svg>", 3), "model-bytes",
       20000, "modelBytes <= limits.maxModelBytes", 1, -1},
  };
  return cases;
}

void PrintTo(const BudgetCase& iCase, std::ostream* iopOut) { *iopOut << iCase.name; }

class Budgets : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(Budgets, PastALimitTheRestIsSkippedWithOneCheck) {
  const BudgetCase& test = GetParam();
  VyrTestResult unlimited = VyrInterpretSnippet(test.svg);
  EXPECT_EQ(unlimited.result, S_OK);
  EXPECT_FALSE(unlimited.HasCheck(test.check));

  VyrTestOptions options;
  ASSERT_TRUE(VyrSetSVGLimit(options.limits, test.limit, test.value));
  VyrTestResult limited = VyrInterpretSnippet(test.svg, options);
  EXPECT_EQ(limited.result, E_BOUNDS);
  EXPECT_EQ(CountOf(limited, test.check), 1);
  // Nothing else fails on the way out: not even the element refused.
  EXPECT_EQ(limited.checks.size(), 1u);
  ASSERT_EQ(limited.RootCount(), test.roots);
  if (test.roots == 0) return;
  int children = ChildCount(limited.Root(test.roots - 1));
  if (test.lastChildren >= 0)
    EXPECT_EQ(children, test.lastChildren);
  else
    EXPECT_LT(children, ChildCount(unlimited.Root(test.roots - 1)));
  // The roots before the one cut short are whole.
  for (int index = 0; index + 1 < test.roots; ++index)
    EXPECT_EQ(VyrElementToJson(limited.Root(index)), VyrElementToJson(unlimited.Root(index)));
}

INSTANTIATE_TEST_SUITE_P(Hostile, Budgets, ::testing::ValuesIn(BudgetCases()),
                         [](const ::testing::TestParamInfo<BudgetCase>& iInfo) { return iInfo.param.name; });

TEST(Budgets, EveryLimitHasItsName) {
  const std::pair<const char*, std::uint64_t VyrSVGLimits::*> names[] = {
      {"elements", &VyrSVGLimits::maxElements},
      {"references", &VyrSVGLimits::maxReferencedElements},
      {"depth", &VyrSVGLimits::maxNestingDepth},
      {"path-segments", &VyrSVGLimits::maxPathSegments},
      {"model-bytes", &VyrSVGLimits::maxModelBytes},
      {"attributes", &VyrSVGLimits::maxAttributesPerElement},
  };
  for (const auto& [name, field] : names) {
    VyrSVGLimits limits;
    EXPECT_TRUE(VyrSetSVGLimit(limits, name, 7)) << name;
    EXPECT_EQ(limits.*field, 7u) << name;
  }
  VyrSVGLimits limits;
  EXPECT_FALSE(VyrSetSVGLimit(limits, "maxElements", 7));
  EXPECT_FALSE(VyrSetSVGLimit(limits, "", 7));
}

// The charge of a counted budget, settled inline within the limit: a charge
// that reaches the limit exactly passes, one past it is refused and not
// added, and the budget then refuses everything with one report.
TEST(Budgets, ChargesUpToTheLimitAndRefusesAfterIt) {
  VyrCheckCapture capture;
  VyrSVGLimits limits;
  limits.maxPathSegments = 10;
  SVGBudget budget(limits);
  struct Step {
    std::uint64_t count;
    bool charged;
    std::uint64_t used;
  } steps[] = {{4, true, 4}, {6, true, 10}, {0, true, 10}, {1, false, 10}, {0, false, 10}};
  for (const Step& step : steps) {
    EXPECT_EQ(budget.Charge(SVGBudgetKind::PathSegments, step.count), step.charged) << step.count;
    EXPECT_EQ(budget.pathSegments, step.used) << step.count;
  }
  EXPECT_EQ(budget.Remaining(SVGBudgetKind::PathSegments), 0u);
  EXPECT_TRUE(budget.Exhausted());
  EXPECT_EQ(capture.Reports().size(), 1u);
  EXPECT_TRUE(capture.Has("pathSegments <= limits.maxPathSegments"));
  // The other counted budgets are untouched.
  EXPECT_TRUE(budget.Charge(SVGBudgetKind::Elements, 1));
  EXPECT_EQ(budget.elementsMade, 1u);
}

// Depth and attributes are measured, never counted: a charge of one used
// to write through a null member pointer; it is refused with its check.
TEST(Budgets, AMeasuredBudgetRefusesACharge) {
  for (SVGBudgetKind kind : {SVGBudgetKind::Nesting, SVGBudgetKind::Attributes}) {
    VyrCheckCapture capture;
    SVGBudget budget;
    EXPECT_FALSE(budget.Charge(kind, 1));
    EXPECT_EQ(budget.Remaining(kind), 0u);
    EXPECT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(budget.Allows(kind, 0));
  }
}

TEST(Budgets, EachInterpretGetsAFreshBudget) {
  VyrIDOMElement_var root;
  std::string svg = "<svg>" + Repeat("<rect/>", 10) + "</svg>";
  ASSERT_GE(MMParsingTools::BuildParser(VyrUnicodeString(svg), "SVG", root), 0);
  VyrMMediaSVGInterpreter interpreter(root);
  ASSERT_TRUE(interpreter.SetLimit("elements", 15));
  for (int run = 0; run < 2; ++run) {
    auto model = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrPrtModel* pModel = model.Get();
    EXPECT_EQ(interpreter.Interpret(&pModel), S_OK) << run;
    EXPECT_EQ(ChildCount(model->GetImageElt(0)), 10);
  }
}

// The full size of the case that took over a minute with a budget per root:
// a hundred roots, each a doubling chain of 19 levels. Only a hang guard.
TEST(Budgets, AHundredRootsOfDoublingUsesStopAtTheDocumentBudget) {
  VyrTestResult result = VyrInterpretSnippet(Roots(DoublingRoot(19), 100));
  EXPECT_EQ(result.result, E_BOUNDS);
  EXPECT_EQ(CountOf(result, "referencedElements <= limits.maxReferencedElements"), 1);
  EXPECT_LT(result.RootCount(), 100);
}

// Makes the Nth element or segment the factory is asked for fail as a real
// allocation failure would (0: none), counting the requests.
class FailingAllocation : public VyrPrtEltFactoryObserver {
public:
  explicit FailingAllocation(int iFailAt) : _failAt(iFailAt), _pPrevious(VyrPrtEltFactory::SetObserver(this)) {}
  ~FailingAllocation() override { VyrPrtEltFactory::SetObserver(_pPrevious); }
  bool BeforeCreate(const VyrMetaObject&, std::size_t) override {
    if (++_requests == _failAt) throw std::bad_alloc();
    return true;
  }
  int Requests() const { return _requests; }

private:
  int _failAt;
  int _requests = 0;
  VyrPrtEltFactoryObserver* _pPrevious;
};

TEST(OutOfMemory, EveryFailurePointKeepsTheCompleteRootsOnly) {
  // Shapes, a path, definitions used under another fill (a copy is made)
  // and a transform, in three roots.
  const std::string root =
      R"svg(<svg><defs><g id="d"><rect width="2" height="2"/></g></defs><g fill="red" transform="scale(2)">)svg"
      R"svg(<use xlink:href="#d"/></g><circle r="1"/><path d="M0 0 L1 1 Q2 2 3 3 Z"/></svg>)svg";
  const std::string svg = Roots(root, 3);
  VyrTestResult clean;
  int requests = 0;
  {
    FailingAllocation counter(0);
    clean = VyrInterpretSnippet(svg);
    requests = counter.Requests();
  }
  ASSERT_EQ(clean.result, S_OK);
  ASSERT_EQ(clean.RootCount(), 3);
  int keptBefore = 0;
  for (int failAt = 1; failAt <= requests; ++failAt) {
    VyrTestResult result;
    {
      FailingAllocation failing(failAt);
      result = VyrInterpretSnippet(svg);
    }
    EXPECT_EQ(result.result, E_OUTOFMEMORY) << failAt;
    EXPECT_TRUE(result.HasCheck("memory for the model")) << failAt;
    ASSERT_LT(result.RootCount(), 3) << failAt;
    // Failing later never keeps less, and what is kept is whole.
    EXPECT_GE(result.RootCount(), keptBefore) << failAt;
    keptBefore = result.RootCount();
    for (int index = 0; index < result.RootCount(); ++index)
      EXPECT_EQ(VyrElementToJson(result.Root(index)), VyrElementToJson(clean.Root(index))) << failAt;
  }
  EXPECT_EQ(keptBefore, 2);
}

}  // namespace

namespace {

// A document whose elements fill pool blocks large enough to be kept.
std::size_t KeptAfterOneLargeModel() {
  {
    VyrTestResult result =
        VyrInterpretBytes("<svg>" + Repeat(R"(<rect width="1" height="1"/>)", 20000) + "</svg>", VyrTestOptions{});
    EXPECT_EQ(result.result, 0);
  }
  return VyrPrtBlockCache::Get().GetKeptBytes();
}

}  // namespace

// A host gets back what models keep for later ones, and can bound it.
TEST(KeptMemory, TheHostReleasesAndBoundsWhatModelsKeep) {
  const std::size_t limit = VyrPrtBlockCache::Get().GetLimit();
  EXPECT_GT(KeptAfterOneLargeModel(), 0u);
  VyrReleaseSVGKeptMemory();
  EXPECT_EQ(VyrPrtBlockCache::Get().GetKeptBytes(), 0u);
  VyrSetSVGKeptMemoryLimit(0);
  EXPECT_EQ(KeptAfterOneLargeModel(), 0u);
  VyrSetSVGKeptMemoryLimit(limit);
  EXPECT_GT(KeptAfterOneLargeModel(), 0u);
}
