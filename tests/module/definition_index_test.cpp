#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VyrTestSupport.h"
#include "core/SVGDefinitionIndex.h"
#include "model/VyrPrtEltFactory.h"
#include "model/VyrPrtShapes.h"
#include "parsing/MMParsingTools.h"

namespace {

// The width of the rectangle the n-th use of the root hands out.
double UsedWidth(const VyrTestResult& iResult, int iChild) {
  auto* use = iResult.Root() ? VyrDynamicCast<VyrPrtGroupElt>(iResult.Root()->GetChild(iChild)) : nullptr;
  auto* rect = use ? VyrDynamicCast<VyrPrtRectangleElt>(use->GetChild(0)) : nullptr;
  if (!rect) return -1.0;
  VyrMathPoint2D first, second;
  rect->GetPoints(first, second);
  return second.x - first.x;
}

TEST(DefinitionIndex, FindsWhatAWalkOverTheContainersFinds) {
  struct Case {
    const char* name;
    const char* body;
    int useChild;  // the root's child that is the use
    double width;
  };
  const Case cases[] = {
      {"the last container holding the id wins",
       R"(<defs><rect id="a" width="1"/></defs><defs><rect id="a" width="2"/></defs><use xlink:href="#a"/>)", 0, 2},
      {"the first child of a container wins",
       R"(<defs><rect id="a" width="1"/><rect id="a" width="2"/></defs><use xlink:href="#a"/>)", 0, 1},
      // The inner container is made while the outer one is still open; it
      // comes later in the list, so it decides.
      {"a container made inside another comes after it",
       R"(<defs><g><defs><rect id="a" width="1"/></defs></g><rect id="a" width="2"/></defs><use xlink:href="#a"/>)",
       0, 1},
      // After the nested viewport its definitions are gone and the earlier
      // one is found again, not the drawn rectangle of the same id.
      {"released definitions uncover earlier ones",
       R"(<rect id="a" width="3"/><defs><rect id="a" width="1"/></defs>)"
       R"(<svg><defs><rect id="a" width="2"/></defs></svg><use xlink:href="#a"/>)",
       2, 1},
  };
  for (const Case& c : cases) {
    VyrTestResult result = VyrInterpretSnippet(std::string(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)") +
                                               c.body + "</svg>");
    EXPECT_EQ(UsedWidth(result, c.useChild), c.width) << c.name;
  }
}

// Uses of drawn elements look the document up by identifier; the walk
// behind it stops at the element named and goes on from there for the next
// use, which must find what one walk over the whole document finds.
TEST(DefinitionIndex, DocumentLookupFindsTheFirstElementInDocumentOrder) {
  struct Case {
    const char* name;
    const char* body;
    std::vector<double> widths;  // of the uses, the root's first children
  };
  const Case cases[] = {
      {"the first of two elements with the identifier",
       R"(<use xlink:href="#a"/><rect id="a" width="1"/><rect id="a" width="2"/>)", {1}},
      {"a later use goes on past the element the first one named",
       R"(<use xlink:href="#b"/><use xlink:href="#a"/><use xlink:href="#b"/>)"
       R"(<g><rect id="b" width="3"/><g><rect id="a" width="4"/></g></g><rect id="a" width="5"/>)",
       {3, 4, 3}},
      {"an identifier met before the one looked for is kept",
       R"(<use xlink:href="#b"/><use xlink:href="#a"/><rect id="a" width="6"/><rect id="b" width="7"/>)"
       R"(<rect id="a" width="8"/>)",
       {7, 6}},
      {"a missing identifier walks to the end, the next use still finds its element",
       R"(<use xlink:href="#missing"/><use xlink:href="#a"/><rect id="a" width="9"/>)", {-1, 9}},
  };
  for (const Case& c : cases) {
    VyrTestResult result = VyrInterpretSnippet(std::string(R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)") +
                                               c.body + "</svg>");
    for (std::size_t i = 0; i < c.widths.size(); ++i)
      EXPECT_EQ(UsedWidth(result, static_cast<int>(i)), c.widths[i]) << c.name << ", use " << i;
  }
}

TEST(DefinitionIndex, ManyDuplicatesAreLookedAtOnce) {
  // Each use once charged the budget and completed a copy for every
  // container holding the id.
  std::string svg = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)";
  for (int i = 1; i <= 2000; ++i) svg += "<defs><rect id=\"a\" width=\"" + std::to_string(i) + "\"/></defs>";
  for (int i = 0; i < 1000; ++i) svg += R"(<use xlink:href="#a"/>)";
  svg += "</svg>";
  VyrTestResult result = VyrInterpretSnippet(svg);
  EXPECT_EQ(result.result, S_OK);
  EXPECT_TRUE(result.checks.empty());
  EXPECT_EQ(UsedWidth(result, 0), 2000);
  EXPECT_EQ(UsedWidth(result, 999), 2000);
}

TEST(DefinitionIndex, AHundredThousandDistinctIdentifiers) {
  // A hang guard, not a speed test: the lookup once walked every container.
  constexpr int kCount = 100000;
  std::string svg = R"(<svg xmlns:xlink="http://www.w3.org/1999/xlink"><defs>)";
  for (int i = 0; i < kCount; ++i) svg += "<rect id=\"r" + std::to_string(i) + "\" width=\"1\"/>";
  svg += "</defs>";
  for (int i = 0; i < kCount; ++i) svg += "<use xlink:href=\"#r" + std::to_string(kCount - 1 - i % 100) + "\"/>";
  svg += "</svg>";
  VyrTestResult result = VyrInterpretSnippet(svg);
  ASSERT_NE(result.Root(), nullptr);
  EXPECT_EQ(result.Root()->GetChildCount(), kCount);
  EXPECT_EQ(UsedWidth(result, kCount - 1), 1);
}

// A direct drive of the index: containers made in order, children given
// identifiers in any order, releases; each step is checked against what a
// walk over the containers finds.
class IndexDrive {
public:
  void MakeContainer() {
    auto container = VyrPrtEltFactory::Get().Create<VyrPrtDefsElt>();
    _index.AddContainer(container);
  }
  // A rectangle child of the container at iPosition, indexed under iId.
  VyrPrtGraphicPrimitiveElt* AddChild(std::size_t iPosition, const std::string& iId) {
    VyrPrtDefsElt* container = _index.Containers()[iPosition].Get();
    auto child = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
    child->SetID(VyrUnicodeString(iId));
    container->AddChild(child.Get());
    _index.AddIdentifiedChild(child.Get(), iId);
    return child.Get();
  }
  // What a walk finds: the first child with the identifier in the last
  // container holding one.
  const VyrPrtGraphicPrimitiveElt* Walk(const std::string& iId) const {
    const auto& containers = _index.Containers();
    for (std::size_t i = containers.size(); i-- > 0;)
      for (const auto& child : containers[i]->GetChildArray())
        if (child->GetID().Str() == iId) return child.Get();
    return nullptr;
  }
  const VyrPrtGraphicPrimitiveElt* Found(const std::string& iId) const {
    const SVGDefinitionIndex::Match* match = _index.FindLast(iId);
    return match ? match->child : nullptr;
  }
  SVGDefinitionIndex& Index() { return _index; }

private:
  SVGDefinitionIndex _index;
};

TEST(DefinitionIndex, AnswersAsAWalkThroughGrowthAndReleases) {
  IndexDrive drive;
  // Enough identifiers and containers to grow both tables several times,
  // children given to earlier containers after later ones were made, and
  // identifiers that share a prefix or differ only in case.
  for (int i = 0; i < 300; ++i) drive.MakeContainer();
  for (int i = 0; i < 3000; ++i) {
    const std::size_t position = static_cast<std::size_t>((i * 7919) % 300);
    drive.AddChild(position, (i % 3 == 0 ? "Id" : "id") + std::to_string(i % 500));
  }
  const std::vector<std::string> probes = {"id1", "Id0", "id0", "id499", "id4", "id44", "id500", "", "i"};
  for (const std::string& id : probes) EXPECT_EQ(drive.Found(id), drive.Walk(id)) << id;

  // Releasing the second half uncovers the first half's children; the
  // containers made again after it are indexed afresh.
  drive.Index().ReleaseFrom(150);
  for (const std::string& id : probes) EXPECT_EQ(drive.Found(id), drive.Walk(id)) << "released " << id;
  for (int i = 0; i < 20; ++i) drive.MakeContainer();
  const VyrPrtGraphicPrimitiveElt* fresh = drive.AddChild(160, "id1");
  EXPECT_EQ(drive.Found("id1"), fresh);
  drive.AddChild(155, "id1");
  EXPECT_EQ(drive.Found("id1"), fresh);  // the container made later still wins
  for (const std::string& id : probes) EXPECT_EQ(drive.Found(id), drive.Walk(id)) << "again " << id;

  drive.Index().ReleaseFrom(0);
  EXPECT_EQ(drive.Found("id1"), nullptr);
  EXPECT_TRUE(drive.Index().Empty());
}

// Children given to the container made last, which is found without its
// table entry, between children given to earlier ones, which fill the table
// as they are needed, and across a release.
TEST(DefinitionIndex, TheLastContainerAndEarlierOnesAgree) {
  IndexDrive drive;
  const std::vector<std::string> probes = {"a", "b", "c", "d"};
  auto check = [&](const char* iStage) {
    for (const std::string& id : probes) EXPECT_EQ(drive.Found(id), drive.Walk(id)) << iStage << " " << id;
  };
  drive.MakeContainer();
  drive.AddChild(0, "a");
  drive.MakeContainer();
  drive.AddChild(1, "b");
  drive.AddChild(0, "b");
  drive.MakeContainer();
  drive.AddChild(2, "a");
  drive.AddChild(0, "c");
  drive.AddChild(2, "c");
  check("filled");
  drive.Index().ReleaseFrom(2);
  check("released");
  drive.MakeContainer();
  drive.AddChild(1, "d");
  drive.AddChild(2, "d");
  drive.AddChild(0, "a");
  check("made again");
}

TEST(DefinitionIndex, IdentifierTableNumbersInOrderOfFirstAddition) {
  SVGIdentifierTable table;
  EXPECT_EQ(table.Find("a"), SVGIdentifierTable::kNone);
  // Enough identifiers to grow the table and the text blocks several
  // times; identifiers differing only in case or by a prefix stay apart.
  std::vector<std::string> ids;
  for (int i = 0; i < 2000; ++i) ids.push_back((i % 2 ? "Id" : "id") + std::to_string(i / 2) + std::string(i % 7, 'x'));
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(table.FindOrAdd(ids[i]), i);
  for (std::size_t i = 0; i < ids.size(); i += 37) {
    EXPECT_EQ(table.FindOrAdd(ids[i]), i);
    EXPECT_EQ(table.Find(ids[i]), i);
  }
  EXPECT_EQ(table.Size(), ids.size());
  for (const char* absent : {"", "i", "id", "ID0", "id0x"})
    EXPECT_EQ(table.Find(absent), SVGIdentifierTable::kNone) << absent;
  table.Clear();
  EXPECT_EQ(table.Find("id0"), SVGIdentifierTable::kNone);
  EXPECT_EQ(table.FindOrAdd("id0"), 0u);

  // The document's identifiers keep the first element given each.
  SVGDocumentIdentifiers elements;
  VyrIDOMElement_var first, second;
  ASSERT_GE(MMParsingTools::BuildParser("<g/>", "SVG", first), 0);
  ASSERT_GE(MMParsingTools::BuildParser("<g/>", "SVG", second), 0);
  elements.Add("a", first);
  elements.Add("a", second);
  elements.Add("b", second);
  EXPECT_EQ(elements.Find("a").Get(), first.Get());
  EXPECT_EQ(elements.Find("b").Get(), second.Get());
  EXPECT_EQ(elements.Find("c").Get(), nullptr);
}

TEST(DefinitionIndex, ChildrenOfOtherElementsAreNotIndexed) {
  IndexDrive drive;
  drive.MakeContainer();
  auto group = VyrPrtEltFactory::Get().Create<VyrPrtGroupElt>();
  auto inGroup = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  group->AddChild(inGroup.Get());
  drive.Index().AddIdentifiedChild(inGroup.Get(), "a");
  auto orphan = VyrPrtEltFactory::Get().Create<VyrPrtRectangleElt>();
  drive.Index().AddIdentifiedChild(orphan.Get(), "a");
  drive.Index().AddIdentifiedChild(nullptr, "a");
  EXPECT_EQ(drive.Found("a"), nullptr);
}

}  // namespace
