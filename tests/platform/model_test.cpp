/*
 * Builds print model elements through the factory and checks their storage, references, copies,
 * attribute bundles, transforms, colours, boxes and path segments. Make takes an element from the
 * pool of its class and returns a counted handle; containers add references of their own, so many
 * tests follow reference and live counts. Pools, block size, block cache and observer are shared
 * by the whole process. Tests that count blocks therefore trim the pools first, and a changed
 * block size, cache limit or observer is put back. Refused calls are watched through a
 * VyrCheckCapture, whose reports carry the text of the failed condition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/VyrCheck.h"
#include "model/VyrPrintModel.h"

namespace {

constexpr double kTolerance = 1e-5;  // rotations are single precision

// Restores the process-wide block size when a test ends.
class BlockSizeGuard {
public:
  // The member initialiser reads the old size before the body sets the new one. Declare the guard
  // ahead of the work it covers, so that it goes last in its scope.
  explicit BlockSizeGuard(int iSize) : _previous(VyrPrtEltFactory::Get().GetBlockSize()) {
    VyrPrtEltFactory::Get().SetBlockSize(iSize);
  }
  ~BlockSizeGuard() { VyrPrtEltFactory::Get().SetBlockSize(_previous); }

private:
  int _previous;
};

// The handle returned holds the element's one reference; when the last reference goes, the slot
// returns to the pool of that class.
template <class T>
VyrSmartPtr<T> Make() {
  return VyrPrtEltFactory::Get().Create<T>();
}

// The pool must exist, so callers make an element of the class first. The reference may be kept
// across TrimPools: the tests go on reading counts from it after its blocks are freed.
const VyrPrtEltPool& PoolOf(const char* iClassName) {
  const VyrPrtEltPool* pPool = VyrPrtEltFactory::Get().FindPool(iClassName);
  EXPECT_NE(pPool, nullptr) << iClassName;
  return *pPool;
}

// ------------------------------------------------------------ factory

TEST(ModelFactory, PoolsGrowByBlocksAndReuseHandedBackSlots) {
  BlockSizeGuard guard(2);
  // Blocks left by earlier tests could have another size and would spoil the counts below.
  VyrPrtEltFactory::Get().TrimPools();
  std::vector<VyrSmartPtr<VyrPrtSwitchElt>> held;
  // Three elements in blocks of two need a second block, so the capacity is 4 with one slot free.
  for (int i = 0; i < 3; ++i) held.push_back(Make<VyrPrtSwitchElt>());
  const VyrPrtEltPool& pool = PoolOf("VyrPrtSwitchElt");
  EXPECT_EQ(pool.GetBlockCount(), 2);
  EXPECT_EQ(pool.GetCapacity(), 4);
  EXPECT_EQ(pool.GetLiveCount(), 3);

  // Kept for comparing addresses only; the element behind it is gone after the reset.
  VyrPrtSwitchElt* pHandedBack = held[1].Get();
  held[1].Reset();
  EXPECT_EQ(pool.GetLiveCount(), 2);
  VyrSmartPtr<VyrPrtSwitchElt> sReused = Make<VyrPrtSwitchElt>();
  // Two slots are free here, the one never used and the one just handed back, and the latter must
  // be taken first.
  EXPECT_EQ(sReused.Get(), pHandedBack);
  EXPECT_EQ(sReused->GetID(), VyrUnicodeString());  // built afresh in the old slot

  // The pool empties only with the last of these handles, so both lines are needed before the
  // block count can fall from 2 to 1.
  held.clear();
  sReused.Reset();
  // An empty pool frees its blocks but the first, kept for the next model.
  EXPECT_EQ(pool.GetBlockCount(), 1);
  EXPECT_EQ(pool.GetCapacity(), 2);
  const VyrSmartPtr<VyrPrtSwitchElt> sFirst = Make<VyrPrtSwitchElt>();
  const VyrSmartPtr<VyrPrtSwitchElt> sSecond = Make<VyrPrtSwitchElt>();
  EXPECT_EQ(pool.GetBlockCount(), 1);  // both in the kept block, in order
  // Measured in bytes through char pointers: the second element lies exactly one slot after the
  // first, so the emptied block hands out its slots from the start again.
  EXPECT_EQ(reinterpret_cast<const char*>(sSecond.Get()) - reinterpret_cast<const char*>(sFirst.Get()),
            static_cast<std::ptrdiff_t>(pool.GetSlotSize()));
  VyrPrtEltFactory::Get().TrimPools();
  EXPECT_EQ(pool.GetBlockCount(), 1);  // live elements keep their block
}

TEST(ModelFactory, TrimFreesTheKeptBlockOfAnEmptyPool) {
  { const VyrSmartPtr<VyrPrtSwitchElt> sElt = Make<VyrPrtSwitchElt>(); }
  // The only handle ended with the inner braces above, so the pool is empty here but still keeps
  // its first block.
  const VyrPrtEltPool& pool = PoolOf("VyrPrtSwitchElt");
  EXPECT_EQ(pool.GetBlockCount(), 1);
  VyrPrtEltFactory::Get().TrimPools();
  EXPECT_EQ(pool.GetBlockCount(), 0);
  EXPECT_EQ(pool.GetCapacity(), 0);
}

// Makes one rectangle more than a block holds, so that the pool takes a
// second block; answers the rectangle in it, at the block's start.
const void* FillPastOneBlock(std::vector<VyrSmartPtr<VyrPrtRectangleElt>>& oHeld) {
  // The loop runs one past the block size: with blocks of 1,024 it makes 1,025 rectangles. The
  // last one opens the second block only if the pool was empty and held at most one block of that
  // size.
  for (int i = 0; i <= VyrPrtEltFactory::Get().GetBlockSize(); ++i) oHeld.push_back(Make<VyrPrtRectangleElt>());
  return oHeld.back().Get();
}

// A large block an emptied pool lets go is kept, within the cache's limit,
// for the next block of about its size: the next model gets the same pages
// back. Small blocks are freed at once, and trimming frees what is kept.
TEST(ModelFactory, LargeBlocksLetGoAreKeptForTheNextModel) {
  VyrPrtBlockCache& cache = VyrPrtBlockCache::Get();
  // The limit is remembered because the cache is shared by the process and this test lowers it
  // further down.
  const std::size_t limit = cache.GetLimit();
  std::vector<VyrSmartPtr<VyrPrtRectangleElt>> held;
  {
    BlockSizeGuard guard(8);
    VyrPrtEltFactory::Get().TrimPools();
    // Nine rectangles take two blocks of 8 slots. Clearing them lets the second block go, and the
    // cache must not have taken it.
    FillPastOneBlock(held);
    held.clear();
    EXPECT_EQ(cache.GetKeptCount(), 0) << "a block of 8 slots is small";
  }
  BlockSizeGuard guard(1024);
  // Drops the 8-slot block the pool still keeps, so that the blocks counted from here on hold
  // 1,024 slots each.
  VyrPrtEltFactory::Get().TrimPools();
  const void* pSecond = FillPastOneBlock(held);
  held.clear();
  // The pool keeps the first of its two blocks for itself, so only the second reaches the cache.
  EXPECT_EQ(cache.GetKeptCount(), 1);
  EXPECT_EQ(cache.GetKeptBytes(), 1024 * PoolOf("VyrPrtRectangleElt").GetSlotSize());
  // The same address shows that the second block came out of the cache, and the zero count below
  // that it is no longer listed there while in use.
  EXPECT_EQ(FillPastOneBlock(held), pSecond);
  EXPECT_EQ(cache.GetKeptCount(), 0);
  held.clear();

  // The limit counts bytes, not slots. The one kept block has 1,024 slots of more than a byte
  // each, so it is past the new limit and must go at once.
  cache.SetLimit(1024);  // lowering the limit frees what is past it
  EXPECT_EQ(cache.GetKeptCount(), 0);
  // The same fill with the low limit in force: the block let go must now be freed instead of kept.
  FillPastOneBlock(held);
  held.clear();
  EXPECT_EQ(cache.GetKeptCount(), 0);
  cache.SetLimit(limit);

  // With the old limit back the block is kept again, which gives the trim below something to free.
  FillPastOneBlock(held);
  held.clear();
  EXPECT_EQ(cache.GetKeptCount(), 1);
  VyrPrtEltFactory::Get().TrimPools();
  EXPECT_EQ(cache.GetKeptCount(), 0);
  EXPECT_EQ(cache.GetKeptBytes(), 0u);
}

// A long child list takes its storage from the block cache once it is
// large, and gives it back when the container goes.
TEST(ModelFactory, LongChildListsUseTheBlockCache) {
  BlockSizeGuard guard(64);
  VyrPrtEltFactory::Get().TrimPools();
  VyrPrtBlockCache& cache = VyrPrtBlockCache::Get();
  // One rectangle is added again and again, so the child list grows without the rectangle pool
  // taking further blocks that could reach the cache.
  const VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
  auto makeGroup = [&sRect] {
    VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(sGroup->AddChild(sRect.Get()), 0);
    return sGroup;
  };
  VyrSmartPtr<VyrPrtGroupElt> sGroup = makeGroup();
  // Growing from 4,096 to 8,192 handles let the 32 KiB list go.
  EXPECT_EQ(cache.GetKeptCount(), 1);
  // One reference is the test's handle and 5,000 are the list's entries, one for each time the
  // rectangle was added.
  EXPECT_EQ(sRect->GetRefCount(), 5001u);
  sGroup.Reset();
  // The 64 KiB list, 8,192 handles of 8 bytes, joins the 32 KiB one kept since the growth.
  EXPECT_EQ(cache.GetKeptCount(), 2);
  EXPECT_EQ(sRect->GetRefCount(), 1u);
  // Building the list again takes the 32 KiB block out, then the 64 KiB one, and hands the smaller
  // back after the move, so one block is left in the cache.
  sGroup = makeGroup();
  EXPECT_EQ(cache.GetKeptCount(), 1) << "the 64 KiB list came back; the 32 KiB one went again";
  EXPECT_EQ(sGroup->GetChild(4999), sRect.Get());
  sGroup.Reset();
  VyrPrtEltFactory::Get().TrimPools();
  EXPECT_EQ(cache.GetKeptCount(), 0);
}

TEST(ModelFactory, ElementStaysValidWhileAnotherHolderKeepsIt) {
  VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
  sRect->SetID("kept");
  VyrSmartPtr<VyrPrtNodeTreeElt> sGroup = Make<VyrPrtGroupElt>();
  sGroup->AddChild(sRect.Get());
  // From here the group's reference alone keeps the rectangle alive, so reading it through
  // GetChild shows that AddChild took one.
  sRect.Reset();
  ASSERT_EQ(sGroup->GetChildCount(), 1);
  EXPECT_EQ(sGroup->GetChild(0)->GetID(), VyrUnicodeString("kept"));
  EXPECT_EQ(sGroup->GetChild(0)->GetFather(), sGroup.Get());
}

// Children past the ones kept in the container move to the heap; on
// teardown the children held elsewhere survive, fatherless, in order.
TEST(ModelFactory, ContainerTeardownReleasesChildrenAndClearsTheirFather) {
  VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
  std::vector<VyrSmartPtr<VyrPrtRectangleElt>> kept;
  for (int i = 0; i < 5; ++i) {
    VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
    sRect->SetID(VyrUnicodeString(std::to_string(i)));
    ASSERT_EQ(sGroup->AddChild(sRect.Get()), 0);
    // Children 0, 2 and 4 are kept, so kept[1] is child 2. The other two live on only through the
    // group and, later, the copied list.
    if (i % 2 == 0) kept.push_back(sRect);
  }
  ASSERT_EQ(sGroup->GetChildCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sGroup->GetChild(i)->GetID(), VyrUnicodeString(std::to_string(i)));
  // A copy by value: each handle in it adds a reference, which keeps the children alive after the
  // group is gone.
  const VyrPrtNodeTreeElt::ChildArray copy = sGroup->GetChildArray();
  EXPECT_EQ(kept[1]->GetRefCount(), 3u);  // here, in the group and in the copy
  const int liveBefore = PoolOf("VyrPrtRectangleElt").GetLiveCount();
  // This must end the group although its children still point to it, so the father link cannot be
  // a counted reference. The children's links have to be cleared, or they would point to freed
  // storage.
  sGroup.Reset();
  EXPECT_EQ(PoolOf("VyrPrtRectangleElt").GetLiveCount(), liveBefore);  // the copy holds all five
  EXPECT_EQ(copy[4]->GetFather(), nullptr);
  for (const auto& sRect : kept) EXPECT_EQ(sRect->GetFather(), nullptr);
  // The group's reference is gone; the kept handle and the copied list remain.
  EXPECT_EQ(kept[1]->GetRefCount(), 2u);
}

TEST(ModelFactory, BlockSizeBelowOneGrowsOneSlotAtATime) {
  for (int size : {0, -5}) {
    BlockSizeGuard guard(size);
    VyrPrtEltFactory::Get().TrimPools();
    // The size is stored as given, even 0 or -5; the limit to one slot shows only when the pool
    // grows.
    EXPECT_EQ(VyrPrtEltFactory::Get().GetBlockSize(), size);
    VyrSmartPtr<VyrPrtClosedFigureRegionElt> sFirst = Make<VyrPrtClosedFigureRegionElt>();
    VyrSmartPtr<VyrPrtClosedFigureRegionElt> sSecond = Make<VyrPrtClosedFigureRegionElt>();
    ASSERT_TRUE(sFirst && sSecond);
    // Two elements with a capacity of 2: each one had to bring its own block of a single slot.
    EXPECT_EQ(PoolOf("VyrPrtClosedFigureRegionElt").GetCapacity(), 2);
  }
}

TEST(ModelFactory, CreatesByNameOnlyConcreteElementClasses) {
  // An unknown name, an abstract shape base and a class that is no element must each give an empty
  // handle. The next lines ask the same through meta objects, so both ways in follow one rule.
  EXPECT_FALSE(VyrPrtEltFactory::Get().CreateElement("VyrPrtNoSuchElt"));
  EXPECT_FALSE(VyrPrtEltFactory::Get().CreateElement("VyrPrtBaseShapeElt"));
  EXPECT_FALSE(VyrPrtEltFactory::Get().CreateElement("VyrPrtColourTable"));
  EXPECT_FALSE(VyrPrtEltFactory::Get().CreateElement(VyrPrtBaseShapeElt::MetaObject()));
  EXPECT_FALSE(VyrPrtEltFactory::Get().CreateElement(VyrPrtModel::MetaObject()));
  EXPECT_TRUE(VyrPrtEltFactory::Get().CreateElement(VyrPrtSymbolElt::MetaObject())->IsA("VyrPrtSymbolElt"));
  // The handle has the common base type; the class asked for by name shows in IsA.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sPath = VyrPrtEltFactory::Get().CreateElement("VyrPrtPathElt");
  ASSERT_TRUE(sPath);
  EXPECT_TRUE(sPath->IsA("VyrPrtPathElt"));
  EXPECT_EQ(sPath->GetRefCount(), 1u);
}

// Every class finds its own pool again when its last reference goes, those
// whose pooled base does not start the object included.
TEST(ModelFactory, EveryClassMadeByNameGoesBackToItsOwnPool) {
  const char* const kNames[] = {"VyrPrtImageElt", "VyrPrtGroupElt", "VyrPrtDefsElt", "VyrPrtRectangleElt",
                                "VyrPrtLineElt", "VyrPrtPolygonElt", "VyrPrtPathElt", "VyrPrtTextElt",
                                "VyrPrtMaskElt", "VyrPrtLinearGradientElt", "VyrPrtGradientStopElt",
                                "VyrPrtPatternElt", "VyrPrtFilterBlendElt", "VyrPrtBitmapImageElt"};
  for (const char* pName : kNames) {
    // This first element stays alive through the whole round. Without it the pool would empty when
    // the second goes, and the pool could let blocks go instead of just freeing a slot.
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sFirst = VyrPrtEltFactory::Get().CreateElement(pName);
    ASSERT_TRUE(sFirst) << pName;
    const VyrPrtEltPool& pool = PoolOf(pName);
    const int live = pool.GetLiveCount();
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sSecond = VyrPrtEltFactory::Get().CreateElement(pName);
    EXPECT_EQ(pool.GetLiveCount(), live + 1) << pName;
    // Both addresses compared below are of the same base type, so the check holds even where that
    // base does not start the object.
    VyrPrtGraphicPrimitiveElt* pSlot = sSecond.Get();
    sSecond.Reset();
    EXPECT_EQ(pool.GetLiveCount(), live) << pName;
    // The slot handed back is the next one taken.
    sSecond = VyrPrtEltFactory::Get().CreateElement(pName);
    EXPECT_EQ(sSecond.Get(), pSlot) << pName;
    EXPECT_TRUE(sSecond->IsA(pName));
  }
}

// A copy made with new belongs to no pool and is deleted as usual; its notes
// are its own (sharing the record freed it twice).
TEST(ModelFactory, CopiesOutsideThePoolsAreDeleted) {
  const VyrSmartPtr<VyrPrtRectangleElt> sPooled = Make<VyrPrtRectangleElt>();
  sPooled->SetRadius(2.0, 3.0);
  sPooled->SetID(VyrUnicodeString("an identifier longer than a short string"));
  const int live = PoolOf("VyrPrtRectangleElt").GetLiveCount();
  // The copy constructor is called through new, outside the factory, so the copy must not count as
  // live in the pool. Adopt takes over the reference it starts with.
  VyrSmartPtr<VyrPrtRectangleElt> sCopy = VyrSmartPtr<VyrPrtRectangleElt>::Adopt(new VyrPrtRectangleElt(*sPooled));
  double rx = 0.0, ry = 0.0;
  sCopy->GetRadius(rx, ry);
  EXPECT_EQ(rx, 2.0);
  EXPECT_EQ(sCopy->GetID(), sPooled->GetID());
  // If the copy shared the record that holds the ID, this would rename the pooled rectangle as
  // well.
  sCopy->SetID(VyrUnicodeString("another"));
  EXPECT_EQ(sPooled->GetID(), VyrUnicodeString("an identifier longer than a short string"));
  *sCopy = *sPooled;
  EXPECT_EQ(sCopy->GetID(), sPooled->GetID());
  // The copy must remember that it came from new. Handing it to the pool would add a foreign slot,
  // which the unchanged live count would miss but a memory checker would see.
  sCopy.Reset();  // ASan tells a delete of pool storage or a slot given back
  EXPECT_EQ(PoolOf("VyrPrtRectangleElt").GetLiveCount(), live);
}

// ------------------------------------------------------------ class tests

TEST(ModelClasses, EveryClassIsAKindOfItsBases) {
  // The kinds are bases the class must answer to. The others are mostly near relatives it must not
  // be taken for: a circle is no ellipse, and a line is not point based.
  struct Case {
    const char* className;
    std::vector<const char*> kinds;
    std::vector<const char*> notKinds;
  };
  const std::vector<Case> cases = {
      {"VyrPrtImageElt", {"VyrPrtNodeTreeElt", "VyrPrtGraphicPrimitiveElt"}, {"VyrPrtGroupElt"}},
      {"VyrPrtGroupElt", {"VyrPrtNodeTreeElt"}, {"VyrPrtBaseShapeElt"}},
      {"VyrPrtDefsElt", {"VyrPrtNodeTreeElt"}, {"VyrPrtGroupElt"}},
      {"VyrPrtSymbolElt", {"VyrPrtNodeTreeElt"}, {"VyrPrtDefsElt"}},
      {"VyrPrtSwitchElt", {"VyrPrtNodeTreeElt"}, {}},
      {"VyrPrtClosedFigureRegionElt", {"VyrPrtNodeTreeElt"}, {}},
      {"VyrPrtRectangleElt", {"VyrPrtBaseShapeElt", "VyrPrtGraphicPrimitiveElt"}, {"VyrPrtNodeTreeElt"}},
      {"VyrPrtCircleElt", {"VyrPrtBaseShapeElt"}, {"VyrPrtEllipseElt"}},
      {"VyrPrtEllipseElt", {"VyrPrtBaseShapeElt"}, {"VyrPrtCircleElt"}},
      {"VyrPrtLineElt", {"VyrPrtBaseShapeElt"}, {"VyrPrtPointBasedElt"}},
      {"VyrPrtPolylineElt", {"VyrPrtPointBasedElt", "VyrPrtBaseShapeElt"}, {"VyrPrtPolygonElt"}},
      {"VyrPrtPolygonElt", {"VyrPrtPointBasedElt", "VyrPrtBaseShapeElt"}, {"VyrPrtPolylineElt"}},
      {"VyrPrtPathElt", {"VyrPrtBaseShapeElt"}, {"VyrPrtNodeTreeElt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // Creating by name also ties the factory's name to the one the object reports, compared just
    // below.
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sElt = VyrPrtEltFactory::Get().CreateElement(c.className);
    ASSERT_TRUE(sElt);
    EXPECT_STREQ(sElt->ClassName(), c.className);
    EXPECT_TRUE(sElt->IsAKindOf(sElt->ClassName()));
    EXPECT_TRUE(sElt->IsAKindOf("VyrBaseUnknown"));
    for (const char* kind : c.kinds) EXPECT_TRUE(sElt->IsAKindOf(kind)) << kind;
    for (const char* kind : c.notKinds) EXPECT_FALSE(sElt->IsAKindOf(kind)) << kind;
  }
}

// Segments are plain values now, not class objects: what they are is their
// kind, which As<T>() answers by.
TEST(ModelClasses, SegmentsAnswerAsTheirKindAndHostObjectsKnowTheirClasses) {
  const VyrPrtPathSegCurveToCubic cubic;
  const VyrPrtPathSeg& segment = cubic;
  // The address is compared, not just null: As gives back the same segment as another type and
  // makes no copy.
  EXPECT_EQ(segment.As<VyrPrtPathSegCurveToCubic>(), &cubic);
  // As also answers for a shared base kind: the cubic counts as a segment with a single point. The
  // arc below does not, although it has an end point.
  EXPECT_NE(segment.As<VyrPrtPathSegWithSinglePoint>(), nullptr);
  EXPECT_EQ(segment.As<VyrPrtPathSegCurveToQuadratic>(), nullptr);
  const VyrPrtPathSegArcTo arc;
  EXPECT_EQ(static_cast<const VyrPrtPathSeg&>(arc).As<VyrPrtPathSegWithSinglePoint>(), nullptr);
  EXPECT_EQ(VyrPrtPathSegClosePath().As<VyrPrtPathSegWithSinglePoint>(), nullptr);
  for (const VyrMetaObject* pMeta : {&VyrPrtColourTable::MetaObject(), &VyrPrtModel::MetaObject()}) {
    // CreateItself returns a raw pointer with a reference the caller owns, hence Adopt.
    auto sObject = VyrSmartPtr<VyrBaseUnknown>::Adopt(pMeta->CreateItself());
    ASSERT_TRUE(sObject) << pMeta->ClassName();
    EXPECT_TRUE(sObject->IsAKindOf(sObject->ClassName())) << pMeta->ClassName();
  }
}

// ------------------------------------------------------------ copies

TEST(ModelCopies, DuplicateCopiesValuesAndChildrenDeeply) {
  // The tree is a group holding an inner group and a path. The inner group holds a circle, and the
  // circle links to a clip rectangle that is nobody's child.
  VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
  sGroup->SetID("g");
  sGroup->SetDrawStyle(18);
  VyrSmartPtr<VyrPrtGroupElt> sInner = Make<VyrPrtGroupElt>();
  VyrSmartPtr<VyrPrtCircleElt> sCircle = Make<VyrPrtCircleElt>();
  sCircle->SetRadius(4.0);
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  VyrPrtPathSegMoveTo move;
  move.SetTarget({3, 4});
  sPath->AddPathSegment(move);
  VyrSmartPtr<VyrPrtRectangleElt> sClip = Make<VyrPrtRectangleElt>();
  sCircle->SetClipPath(sClip.Get());
  sInner->AddChild(sCircle.Get());
  sGroup->AddChild(sInner.Get());
  sGroup->AddChild(sPath.Get());

  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = sGroup->Duplicate();
  auto* pCopy = VyrDynamicCast<VyrPrtGroupElt>(sCopy.Get());
  ASSERT_NE(pCopy, nullptr);
  EXPECT_NE(pCopy, sGroup.Get());
  EXPECT_EQ(pCopy->GetID(), VyrUnicodeString("g"));
  EXPECT_EQ(pCopy->GetDrawStyle(), 18);
  // The copy is a root of its own; only elements below it have a father.
  EXPECT_EQ(pCopy->GetFather(), nullptr);
  ASSERT_EQ(pCopy->GetChildCount(), 2);

  auto* pInnerCopy = VyrDynamicCast<VyrPrtGroupElt>(pCopy->GetChild(0));
  ASSERT_NE(pInnerCopy, nullptr);
  EXPECT_NE(pInnerCopy, sInner.Get());
  // Fathers inside the copy must lead to copied containers. A link to the original would dangle
  // once that tree is gone.
  EXPECT_EQ(pInnerCopy->GetFather(), pCopy);
  auto* pCircleCopy = VyrDynamicCast<VyrPrtCircleElt>(pInnerCopy->GetChild(0));
  ASSERT_NE(pCircleCopy, nullptr);
  EXPECT_NE(pCircleCopy, sCircle.Get());
  EXPECT_EQ(pCircleCopy->GetRadius(), 4.0);
  EXPECT_EQ(pCircleCopy->GetClipPath(), sClip.Get());  // links are shared

  auto* pPathCopy = VyrDynamicCast<VyrPrtPathElt>(pCopy->GetChild(1));
  ASSERT_NE(pPathCopy, nullptr);
  ASSERT_EQ(pPathCopy->GetPathSegmentCount(), 1);
  // Different addresses show that the copied path stores its segments itself, so changing one path
  // cannot reach the other.
  EXPECT_NE(pPathCopy->GetPathSegment(0), sPath->GetPathSegment(0));
  ASSERT_NE(pPathCopy->GetSegment(0).As<VyrPrtPathSegMoveTo>(), nullptr);
  EXPECT_EQ(pPathCopy->GetSegment(0).As<VyrPrtPathSegMoveTo>()->GetTarget(), VyrMathPoint2D(3, 4));

  // The copied circle changes alone; the original keeps radius 4 and its old father.
  pCircleCopy->SetRadius(9.0);
  EXPECT_EQ(sCircle->GetRadius(), 4.0);
  EXPECT_EQ(sCircle->GetFather(), sInner.Get());
}

// A gradient's stops sit inside its list up to two and in one block beyond:
// on both sides of that room, and across copies and assignments between
// lists of any sizes, the stops keep their order and every reference taken
// is let go once.
TEST(ModelGradients, StopListKeepsOrderAndReferencesAcrossItsInlineRoom) {
  // 0, 1 and 2 stops fit inside the list, 3, 5 and 9 do not. Pairing each with each covers 36
  // cases, among them assignments from inside to block storage and back.
  const std::vector<std::size_t> counts = {0, 1, 2, 3, 5, 9};
  for (std::size_t count : counts) {
    for (std::size_t otherCount : counts) {
      SCOPED_TRACE(std::to_string(count) + " and " + std::to_string(otherCount));
      std::vector<VyrSmartPtr<VyrPrtGradientStopElt>> stops;
      for (std::size_t i = 0; i < count + otherCount; ++i) {
        stops.push_back(Make<VyrPrtGradientStopElt>());
        stops.back()->SetOffset(static_cast<double>(i));
      }
      // Each stop now has two references: one in stops and one in own or others. The counts below
      // build on that.
      const std::vector<VyrSmartPtr<VyrPrtGradientStopElt>> own(stops.begin(), stops.begin() + count);
      const std::vector<VyrSmartPtr<VyrPrtGradientStopElt>> others(stops.begin() + count, stops.end());
      auto holds = [](const VyrPrtGradientStopList& iList, const std::vector<VyrSmartPtr<VyrPrtGradientStopElt>>& iStops) {
        // The form with two ends also compares the lengths, so a missing or extra stop fails just
        // like a wrong order.
        return std::equal(iList.begin(), iList.end(), iStops.begin(), iStops.end());
      };
      {
        // The inner scope ends the gradients and the copied list before the count after it is
        // taken.
        VyrSmartPtr<VyrPrtLinearGradientElt> sGradient = Make<VyrPrtLinearGradientElt>();
        VyrSmartPtr<VyrPrtLinearGradientElt> sOther = Make<VyrPrtLinearGradientElt>();
        for (const auto& stop : own) sGradient->AddGradientStop(stop.Get());
        for (const auto& stop : others) sOther->AddGradientStop(stop.Get());
        const VyrPrtGradientStopList& list = sGradient->GetGradientStopArray();
        ASSERT_EQ(list.size(), count);
        EXPECT_EQ(list.empty(), count == 0);
        EXPECT_TRUE(holds(list, own));
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(list[i], own[i]) << i;

        VyrPrtGradientStopList copy(list);
        EXPECT_TRUE(holds(copy, own));
        VyrPrtGradientStopList& alias = copy;
        // Assigning a list to itself must neither release its stops first nor take them twice.
        copy = alias;
        EXPECT_TRUE(holds(copy, own));
        // The other gradient takes this one's stops and lets go of its own.
        ASSERT_TRUE(sOther->Assign(*sGradient));
        EXPECT_TRUE(holds(sOther->GetGradientStopArray(), own));
        // Were the old stops of the other gradient not let go, this would be 3.
        for (const auto& stop : others) EXPECT_EQ(stop->GetRefCount(), 2u);  // the two vectors
        // Five holders: stops, own, the two gradients and the copied list.
        for (const auto& stop : own) EXPECT_EQ(stop->GetRefCount(), 5u);  // and both gradients and the copy
        // An assigned list still grows.
        if (!others.empty()) {
          // The added stop must land after the assigned ones. With counts 2 and 1 this is the
          // third stop, which no longer fits inside the list.
          sOther->AddGradientStop(others[0].Get());
          ASSERT_EQ(sOther->GetGradientStopArray().size(), count + 1);
          EXPECT_EQ(sOther->GetGradientStopArray()[count], others[0]);
        }
      }
      // With gradients and copy gone the two vectors remain. A higher count would be a leaked
      // reference, a lower one a double release.
      for (const auto& stop : stops) EXPECT_EQ(stop->GetRefCount(), 2u);
    }
  }
}

TEST(ModelCopies, AssignRefusesAnotherKindOfElement) {
  VyrSmartPtr<VyrPrtPolylineElt> sPolyline = Make<VyrPrtPolylineElt>();
  VyrSmartPtr<VyrPrtPolygonElt> sPolygon = Make<VyrPrtPolygonElt>();
  const VyrMathPoint2D points[] = {{1, 2}, {3, 4}};
  sPolygon->SetPoints(points, 2);
  VyrCheckCapture capture;
  // Both classes are point based but neither is a kind of the other. The refusal has to come
  // before any value is copied, as the point count below shows.
  EXPECT_FALSE(sPolyline->Assign(*sPolygon));
  EXPECT_TRUE(capture.Has("iOther.IsAKindOf(*GetMetaObject())"));
  EXPECT_EQ(sPolyline->GetPointCount(), 0);
}

TEST(ModelCopies, ResetRestoresDefaultsAndDropsChildren) {
  VyrSmartPtr<VyrPrtImageElt> sImage = Make<VyrPrtImageElt>();
  VyrSmartPtr<VyrPrtLineElt> sLine = Make<VyrPrtLineElt>();
  sImage->AddChild(sLine.Get());
  sImage->SetUnits(1);
  sImage->SetOpacity(3);
  VyrPrtAdobeAttributes adobe;
  adobe.SetKnockout(VyrPrtAdobeAttributes::kKnockoutOn);
  sImage->SetAdobeAttributes(adobe);
  // Reset drops the children and returns the plain values to their defaults: units to 0 and
  // opacity to 255, not to 0. The line survives through the test's own handle and must lose its
  // father.
  sImage->Reset();
  EXPECT_EQ(sImage->GetChildCount(), 0);
  EXPECT_EQ(sLine->GetFather(), nullptr);
  EXPECT_EQ(sImage->GetUnits(), 0);
  EXPECT_EQ(sImage->GetOpacity(), 255);
  EXPECT_FALSE(sImage->HasAdobeAttributes());
}

TEST(ModelCopies, StreamingIsNotSupported) {
  VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
  std::vector<unsigned char> bytes;
  EXPECT_EQ(sRect->Stream(bytes), E_NOTIMPL);
  EXPECT_TRUE(bytes.empty());
  // The vector is empty, so its pointer may be null; the size 0 goes with it.
  EXPECT_EQ(sRect->Unstream(bytes.data(), 0), E_NOTIMPL);
}

// ------------------------------------------------------------ bundles

template <class Bundle>
void ExpectEachChangeBreaksEquality(const std::vector<std::function<void(Bundle&)>>& iChanges) {
  // Each change gets a fresh bundle, which must differ from a default one and equal a second
  // bundle changed alike. The first check catches a field left out of the comparison, the second a
  // field that differs by chance. A new entry must therefore set something other than the default,
  // or it fails for the wrong reason.
  for (std::size_t i = 0; i < iChanges.size(); ++i) {
    Bundle changed;
    iChanges[i](changed);
    EXPECT_FALSE(changed == Bundle()) << "change " << i;
    Bundle same;
    iChanges[i](same);
    EXPECT_TRUE(changed == same) << "change " << i;
  }
}

TEST(ModelBundles, EqualitySeesEveryField) {
  // The array must outlive the calls below, since the dash change refers to it by reference.
  const float dashes[] = {3.0f, 1.0f};
  ExpectEachChangeBreaksEquality<VyrPrtStrokeAttributes>({
      [](auto& b) { b.SetStrokeColorIndex(2); }, [](auto& b) { b.SetStrokeOpacity(7); },
      [](auto& b) { b.SetStrokeType(7); }, [&](auto& b) { b.SetStrokeTypePattern(dashes, 2); },
      [](auto& b) { b.SetStrokeWidth(2.5); }, [](auto& b) { b.SetStrokeStyle(4); },
      [](auto& b) { b.SetStrokeCap(12); }, [](auto& b) { b.SetStrokeJoin(15); },
      [](auto& b) { b.SetStrokeMode(3); }, [](auto& b) { b.SetGradientType(1); },
  });
  ExpectEachChangeBreaksEquality<VyrPrtFillAttributes>({
      [](auto& b) { b.SetFillStyle(3); }, [](auto& b) { b.SetFillRule(1); },
      [](auto& b) { b.SetFillColorIndex(5); }, [](auto& b) { b.SetFillOpacity(9); },
      [](auto& b) { b.SetGradientType(2); }, [](auto& b) { b.SetPattern(nullptr, {0, 1}, {1, 0}); },
      [](auto& b) { b.SetPatternRefPoint({2, 3}); },
  });
  ExpectEachChangeBreaksEquality<VyrPrtTextAttributes>({
      [](auto& b) { b.SetWeight(27); }, [](auto& b) { b.SetHeight(20.0); }, [](auto& b) { b.SetAnchor(35); },
      [](auto& b) { b.SetSlant(0.5f); }, [](auto& b) { b.SetDirection(1.0f); },
      [](auto& b) { b.SetExtraSpacing(2.0); }, [](auto& b) { b.SetExpansion(0.5); },
      [](auto& b) { b.SetWritingMode(2); }, [](auto& b) { b.SetFontVersion(1); }, [](auto& b) { b.SetStyle(29); },
  });
  // The last change sets the blending mode to the value it already has and must still break
  // equality: the bundle records that it was set, not just the value.
  ExpectEachChangeBreaksEquality<VyrPrtAdobeAttributes>({
      [](auto& b) { b.SetBlendingMode(13); }, [](auto& b) { b.SetOpacityShare(0.5); },
      [](auto& b) { b.SetKnockout(1); },
      [](auto& b) { b.SetBlendingMode(b.GetBlendingMode()); },  // setting the default still defines it
  });
}

TEST(ModelBundles, DefaultsAreNeverTheUnsetMarkers) {
  // Code that looks for a marker reads it as "no value given". A default equal to its marker would
  // make an ordinary bundle look unset, so the two are compared field by field.
  const VyrPrtStrokeAttributes stroke;
  EXPECT_NE(stroke.GetStrokeColorIndex(), VyrPrtStrokeAttributes::kUnsetColorIndex);
  EXPECT_NE(stroke.GetStrokeOpacity(), VyrPrtStrokeAttributes::kUnsetOpacity);
  EXPECT_NE(stroke.GetStrokeType(), VyrPrtStrokeAttributes::kUnsetType);
  EXPECT_NE(stroke.GetStrokeWidth(), VyrPrtStrokeAttributes::kUnsetWidth);
  EXPECT_NE(stroke.GetStrokeStyle(), VyrPrtStrokeAttributes::kUnsetStyle);
  EXPECT_NE(stroke.GetStrokeCap(), VyrPrtStrokeAttributes::kUnsetCap);
  EXPECT_NE(stroke.GetStrokeJoin(), VyrPrtStrokeAttributes::kUnsetJoin);

  const VyrPrtFillAttributes fill;
  EXPECT_NE(fill.GetFillStyle(), VyrPrtFillAttributes::kUnsetStyle);
  EXPECT_NE(fill.GetFillRule(), VyrPrtFillAttributes::kUnsetRule);
  EXPECT_NE(fill.GetFillColorIndex(), VyrPrtFillAttributes::kUnsetColorIndex);
  EXPECT_NE(fill.GetFillOpacity(), VyrPrtFillAttributes::kUnsetOpacity);
  // Neither rule may be read as "nothing given".
  EXPECT_NE(VyrPrtFillAttributes::kRuleEvenOdd, VyrPrtFillAttributes::kUnsetRule);
  EXPECT_NE(VyrPrtFillAttributes::kRuleNonZero, VyrPrtFillAttributes::kUnsetRule);

  const VyrPrtTextAttributes text;
  EXPECT_NE(text.GetWeight(), VyrPrtTextAttributes::kUnsetWeight);
  EXPECT_NE(text.GetHeight(), VyrPrtTextAttributes::kUnsetHeight);
  EXPECT_NE(text.GetAnchor(), VyrPrtTextAttributes::kUnsetAnchor);
  EXPECT_NE(text.GetSlant(), VyrPrtTextAttributes::kUnsetSlant);
  EXPECT_NE(text.GetDirection(), VyrPrtTextAttributes::kUnsetDirection);
  EXPECT_NE(text.GetExtraSpacing(), VyrPrtTextAttributes::kUnsetExtraSpacing);
  EXPECT_NE(text.GetExpansion(), VyrPrtTextAttributes::kUnsetExpansion);
  EXPECT_NE(text.GetWritingMode(), VyrPrtTextAttributes::kUnsetWritingMode);
  // This bundle is checked through its own flag instead: a new one must say that nothing was set.
  EXPECT_FALSE(VyrPrtAdobeAttributes().IsDefined());
}

TEST(ModelBundles, DashPatternKeepsItsCount) {
  VyrPrtStrokeAttributes stroke;
  const float dashes[] = {3.0f, 1.0f, 2.0f};
  stroke.SetStrokeTypePattern(dashes, 3);
  EXPECT_EQ(stroke.GetStrokeTypePatternCount(), 3);
  EXPECT_EQ(stroke.GetStrokeTypePattern(), (std::vector<float>{3.0f, 1.0f, 2.0f}));
  // A null pointer clears the pattern even with a count of 3, so the old three dashes must not
  // stay behind.
  stroke.SetStrokeTypePattern(nullptr, 3);
  EXPECT_EQ(stroke.GetStrokeTypePatternCount(), 0);
}

TEST(ModelBundles, ShortAndLongListsCopyAndCompareAlike) {
  // Up to four dashes stay in the bundle, more move to the heap; copies
  // must be equal and independent either way.
  for (unsigned char count : {0, 3, 4, 5, 9}) {
    // The dashes run 1, 2, 3 and so on, so a lost or swapped one shows. With a count of 0 the
    // pattern handed over is empty.
    std::vector<float> dashes;
    for (unsigned char i = 0; i < count; ++i) dashes.push_back(1.0f + i);
    VyrPrtStrokeAttributes stroke;
    stroke.SetStrokeTypePattern(dashes.data(), count);
    VyrPrtStrokeAttributes copy = stroke;
    // The moved bundle must own its dashes in full, whether they were stored inside the bundle or
    // on the heap.
    VyrPrtStrokeAttributes moved = std::move(copy);
    EXPECT_EQ(moved.GetStrokeTypePattern(), dashes) << int(count);
    EXPECT_TRUE(moved == stroke) << int(count);
    const float other[] = {7.0f};
    stroke.SetStrokeTypePattern(other, 1);
    EXPECT_EQ(moved.GetStrokeTypePattern(), dashes) << int(count);
    // The target was moved from above; it must still accept an assignment and end with the right
    // count.
    copy = moved;
    EXPECT_EQ(copy.GetStrokeTypePatternCount(), count);
  }
}

TEST(ModelBundles, WaitingFactorsBeyondTheInlineRoomKeepTheirOrder) {
  VyrPrtOpacity waiting;
  waiting.SetUnset();
  // With no opacity set yet, the factors can only be stored until a value is known.
  for (double factor : {0.5, 0.3, 0.9, 0.7}) waiting.Multiply(factor);
  VyrPrtOpacity outer;
  outer.SetUnset();
  outer.Multiply(0.8);
  // Completing with an opacity that is itself unset only puts 0.8 before the four waiting factors.
  waiting.Complete(outer);  // still unset: the outer factor goes first
  VyrPrtOpacity set;
  set.Set(255);
  waiting.Complete(set);
  unsigned char expected = 255;
  // The value is rounded after each factor, so the order counts. Rounding to the nearest gives
  // 204, 102, 31, 28, 20, while a single rounding at the end would give 19.
  for (double factor : {0.8, 0.5, 0.3, 0.9, 0.7}) expected = VyrPrtOpacity::RoundToByte(expected * factor);
  EXPECT_FALSE(waiting.IsUnset());
  EXPECT_EQ(waiting.Get(0), expected);
}

TEST(ModelBundles, ShapesPaintedAlikeShareOneBundleAndSettingOneLeavesTheOthers) {
  VyrPrtStrokeAttributes stroke;
  stroke.SetStrokeWidth(3.0);
  VyrPrtFillAttributes fill;
  fill.SetFillColorIndex(4);
  VyrSmartPtr<VyrPrtRectangleElt> sFirst = Make<VyrPrtRectangleElt>();
  VyrSmartPtr<VyrPrtCircleElt> sSecond = Make<VyrPrtCircleElt>();
  // The casts give the list one element type; a rectangle and a circle pointer have none that
  // could be deduced.
  for (VyrPrtBaseShapeElt* pShape : {static_cast<VyrPrtBaseShapeElt*>(sFirst.Get()), static_cast<VyrPrtBaseShapeElt*>(sSecond.Get())}) {
    pShape->SetStrokeAttributes(stroke);
    pShape->SetFillAttributes(fill);
  }
  // Addresses, not values, are compared: both shapes must refer to one stored bundle.
  EXPECT_EQ(&sFirst->GetStrokeAttributes(), &sSecond->GetStrokeAttributes());
  EXPECT_EQ(&sFirst->GetFillAttributes(), &sSecond->GetFillAttributes());

  // The local bundle changes and is then set on the circle alone. The rectangle must go on reading
  // 3, so a shared bundle may not be changed in place.
  stroke.SetStrokeWidth(5.0);
  sSecond->SetStrokeAttributes(stroke);
  EXPECT_EQ(sFirst->GetStrokeAttributes().GetStrokeWidth(), 3.0);
  EXPECT_EQ(sSecond->GetStrokeAttributes().GetStrokeWidth(), 5.0);

  // A copy shares the bundles; the copy's later changes stay its own.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = sFirst->Duplicate();
  auto* pCopy = VyrDynamicCast<VyrPrtRectangleElt>(sCopy.Get());
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(&pCopy->GetFillAttributes(), &sFirst->GetFillAttributes());
  // The copied rectangle moves to the default fill; the original still reads colour index 4 from
  // the bundle they shared.
  pCopy->SetFillAttributes(VyrPrtFillAttributes());
  EXPECT_EQ(pCopy->GetFillAttributes(), VyrPrtFillAttributes());
  EXPECT_EQ(sFirst->GetFillAttributes().GetFillColorIndex(), 4u);
}

// More values than the table of recent bundles has slots, set in turn on
// many shapes: each shape keeps its own value, whatever shares its slot,
// and a default value holds no copy.
TEST(ModelBundles, EveryShapeKeepsItsValueWhicheverSlotItsBundleTakes) {
  constexpr int kValues = 150;
  std::vector<VyrSmartPtr<VyrPrtRectangleElt>> shapes;
  // Two rounds over the same 150 values make 300 shapes, in which shape i and shape 150 + i must
  // read alike.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kValues; ++i) {
      VyrPrtStrokeAttributes stroke;
      stroke.SetStrokeColorIndex(static_cast<std::uint32_t>(i));
      // Every third width is 1.0, so many bundles differ in the colour index alone: index 3 has
      // width 1, index 4 width 2.
      stroke.SetStrokeWidth(i % 3 == 0 ? 1.0 : 0.5 * i);
      VyrSmartPtr<VyrPrtRectangleElt> sShape = Make<VyrPrtRectangleElt>();
      // Setting the default first, then one value twice, takes each shape from one bundle to
      // another and then onto the bundle it already holds.
      sShape->SetStrokeAttributes(VyrPrtStrokeAttributes());
      sShape->SetStrokeAttributes(stroke);
      sShape->SetStrokeAttributes(stroke);
      shapes.push_back(sShape);
    }
  }
  for (int i = 0; i < kValues; ++i) {
    const VyrPrtStrokeAttributes& first = shapes[i]->GetStrokeAttributes();
    EXPECT_EQ(first.GetStrokeColorIndex(), static_cast<std::uint32_t>(i));
    EXPECT_EQ(first.GetStrokeWidth(), i % 3 == 0 ? 1.0 : 0.5 * i);
    // Compared by value, since the two shapes need not share one bundle once others have taken its
    // slot.
    EXPECT_EQ(shapes[kValues + i]->GetStrokeAttributes(), first);
  }
  // Index 0 with width 1 is the default: both shapes read the one default.
  EXPECT_EQ(&shapes[0]->GetStrokeAttributes(), &shapes[kValues]->GetStrokeAttributes());
  EXPECT_EQ(shapes[0]->GetStrokeAttributes(), VyrPrtStrokeAttributes());
}

TEST(ModelCopies, NotesAreEmptyUntilSetAndFollowAssign) {
  VyrSmartPtr<VyrPrtRectangleElt> sPlain = Make<VyrPrtRectangleElt>();
  VyrSmartPtr<VyrPrtRectangleElt> sNoted = Make<VyrPrtRectangleElt>();
  VyrSmartPtr<VyrPrtMaskElt> sMask = Make<VyrPrtMaskElt>();
  // The getters return references even when nothing was set, so their addresses can be collected
  // and read here without a copy.
  for (const VyrUnicodeString* pText : {&sPlain->GetID(), &sPlain->GetDescription(), &sPlain->GetTitle(),
                                        &sPlain->GetSpaceHandling(), &sPlain->GetClipPathID(),
                                        &sPlain->GetMaskID(), &sPlain->GetFilterID()})
    EXPECT_TRUE(pText->IsEmpty());
  sPlain->SetID("");  // setting the default keeps the element as it was
  EXPECT_TRUE(sPlain->GetID().IsEmpty());

  sNoted->SetTitle("t");
  sNoted->SetFilterID("f");
  sNoted->SetMask(sMask.Get());
  // Assign carries the text notes as well as the mask link; the mask itself is shared, not copied.
  sPlain->Assign(*sNoted);
  EXPECT_EQ(sPlain->GetTitle(), VyrUnicodeString("t"));
  EXPECT_EQ(sPlain->GetFilterID(), VyrUnicodeString("f"));
  EXPECT_EQ(sPlain->GetMask(), sMask.Get());
  sNoted->SetTitle("changed");
  // The notes were copied, so a later change to the source does not show here.
  EXPECT_EQ(sPlain->GetTitle(), VyrUnicodeString("t"));

  // The temporary rectangle lives until the end of the statement, long enough for Assign to read
  // it.
  sPlain->Assign(*Make<VyrPrtRectangleElt>());  // one without notes clears them
  EXPECT_TRUE(sPlain->GetTitle().IsEmpty());
  EXPECT_EQ(sPlain->GetMask(), nullptr);
  EXPECT_EQ(sMask->GetRefCount(), 2u);  // the test's handle and sNoted's link
}

TEST(ModelCopies, ElementsOutliveTheModelThatHeldThem) {
  VyrSmartPtr<VyrPrtRectangleElt> sKept;
  {
    VyrSmartPtr<VyrPrtModel> sModel = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
    VyrSmartPtr<VyrPrtImageElt> sImage = Make<VyrPrtImageElt>();
    sModel->AddImageElt(sImage.Get());
    // Each handle is a temporary that ends with the statement, so the image's reference is what
    // keeps the child.
    for (int i = 0; i < 100; ++i) sImage->AddChild(Make<VyrPrtRectangleElt>().Get());
    // The plain constructor adds a reference where Adopt would not; the single reference left at
    // the end is this one.
    sKept = VyrSmartPtr(static_cast<VyrPrtRectangleElt*>(sImage->GetChild(42)));
    sKept->SetID("r42");
  }
  // The model released its image, and the image 99 of its 100 rectangles. The exact count also
  // requires that no earlier test left a rectangle alive.
  EXPECT_EQ(PoolOf("VyrPrtRectangleElt").GetLiveCount(), 1);
  EXPECT_EQ(sKept->GetID(), VyrUnicodeString("r42"));
  sKept->SetTitle("still writable");
  EXPECT_EQ(sKept->GetRefCount(), 1u);
}

// ------------------------------------------------------------ transforms

VyrMathPoint2D Map(const VyrPrtTransformAttributes& iTransform, VyrMathPoint2D iPoint) {
  return iTransform.GetMatrix().Apply(iPoint);
}

// Works to 1e-6 instead of exactly, because angles are passed in single precision.
void ExpectNear(VyrMathPoint2D iActual, VyrMathPoint2D iExpected) {
  EXPECT_NEAR(iActual.x, iExpected.x, 1e-6);
  EXPECT_NEAR(iActual.y, iExpected.y, 1e-6);
}

TEST(ModelTransform, LaterStepsActInsideEarlierOnes) {
  const float quarterTurn = static_cast<float>(90.0 * VyrDegreeToRadian);
  VyrPrtTransformAttributes translateThenRotate;
  translateThenRotate.AddTranslation({10, 0});
  translateThenRotate.AddRotation(quarterTurn);
  VyrPrtTransformAttributes rotateThenTranslate;
  rotateThenTranslate.AddRotation(quarterTurn);
  rotateThenTranslate.AddTranslation({10, 0});

  // The step added last acts on the point first: (1,0) turns to (0,1) and then moves to (10,1). In
  // the other order it moves to (11,0) and then turns to (0,11).
  ExpectNear(Map(translateThenRotate, {1, 0}), {10, 1});
  ExpectNear(Map(rotateThenTranslate, {1, 0}), {0, 11});
  EXPECT_FALSE(translateThenRotate == rotateThenTranslate);
  ASSERT_EQ(translateThenRotate.GetSteps().size(), 2u);
  EXPECT_EQ(translateThenRotate.GetSteps()[1].type, VyrPrtTransformStep::Rotation);
}

TEST(ModelTransform, CopiesShareStepsUntilOneAddsAStep) {
  VyrPrtTransformAttributes original;
  original.AddScaleX(2.0);
  VyrPrtTransformAttributes copy = original;
  // Equal addresses mean one shared list of steps. Adding a step to the copy must first give it a
  // list of its own, or the original would grow too.
  EXPECT_EQ(&copy.GetSteps(), &original.GetSteps());
  copy.AddTranslation({1.0, 0.0});
  EXPECT_EQ(original.GetSteps().size(), 1u);
  EXPECT_EQ(copy.GetSteps().size(), 2u);
  EXPECT_FALSE(copy == original);
  copy = original;
  EXPECT_TRUE(copy == original);
  // Clearing must let go of the shared list instead of emptying it, since the original still reads
  // its one step there.
  copy.Clear();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(original.GetSteps().size(), 1u);
}

// The matrix is worked out once and kept, and steps added afterwards are
// folded into the kept one: it must stay exactly the product over the
// steps, whichever way they came (one at a time, in bulk, onto a copy that
// shares them, before or after it was asked for).
TEST(ModelTransform, KeptMatrixIsExactlyTheProductOfItsSteps) {
  // Works out the reference result: starting at the identity, each step's own matrix is multiplied
  // on the right, in list order. Each step gets a fresh transform, so no kept matrix takes part in
  // it.
  auto product = [](const VyrPrtTransformAttributes& iTransform) {
    VyrMath3x3Matrix composed;
    for (const VyrPrtTransformStep& step : iTransform.GetSteps()) {
      VyrPrtTransformAttributes alone;
      alone.Append(&step, 1);
      composed = composed * alone.GetMatrix();
    }
    return composed;
  };
  const float angle = static_cast<float>(-37.5 * VyrDegreeToRadian);
  const VyrPrtTransformStep bulk[] = {
      VyrPrtTransformStep::Translate({0.1, 1e-3}),
      VyrPrtTransformStep::Angle(VyrPrtTransformStep::Rotation, angle),
      VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleY, -1.0),
      VyrPrtTransformStep::Linear({0.3, -0.7, 1.0 / 3.0, 2.0}),
      VyrPrtTransformStep::Angle(VyrPrtTransformStep::SkewX, angle),
  };
  VyrPrtTransformAttributes base;
  EXPECT_EQ(base.GetMatrix(), VyrMath3x3Matrix());
  base.AddScaleX(3.0);
  base.AddSkewY(angle);
  // Asking here makes the transform work out and keep its matrix, so the later steps have to be
  // folded into a kept one. The result is stored by value for the comparison at the end.
  const VyrMath3x3Matrix asked = base.GetMatrix();
  // Shares the two steps and then gets the five in bulk, which makes 7, while base gets one more
  // and ends with 3.
  VyrPrtTransformAttributes shared = base;
  shared.Append(bulk, std::size(bulk));
  base.AddRotation(angle);
  // Appending no steps must change neither the list nor the matrix.
  base.Append(bulk, 0);
  for (const VyrPrtTransformAttributes* t : {&base, &shared}) {
    // Exact equality, with no tolerance: folding a step in has to perform the same multiplications
    // in the same order as the reference.
    EXPECT_EQ(t->GetMatrix(), product(*t));
    // The same steps added one at a time give the same bits.
    VyrPrtTransformAttributes oneByOne;
    for (const VyrPrtTransformStep& step : t->GetSteps()) oneByOne.Append(&step, 1);
    EXPECT_EQ(oneByOne.GetMatrix(), t->GetMatrix());
  }
  EXPECT_FALSE(base.GetMatrix() == asked);
  EXPECT_EQ(base.GetSteps().size(), 3u);
  EXPECT_EQ(shared.GetSteps().size(), 7u);
}

TEST(ModelTransform, EachStepMapsAsAnSvgTransformItem) {
  struct Case {
    const char* name;
    std::function<void(VyrPrtTransformAttributes&)> add;
    VyrMathPoint2D from;
    VyrMathPoint2D to;
  };
  // The expected tangents below use this same rounded angle, widened to double, so its rounding
  // does not count as an error.
  const float angle = static_cast<float>(30.0 * VyrDegreeToRadian);
  const std::vector<Case> cases = {
      {"empty list is the identity", [](auto&) {}, {3, 4}, {3, 4}},
      {"scaleX", [](auto& t) { t.AddScaleX(2.0); }, {3, 4}, {6, 4}},
      {"scaleY", [](auto& t) { t.AddScaleY(-1.0); }, {3, 4}, {3, -4}},
      {"skewX", [&](auto& t) { t.AddSkewX(angle); }, {0, 1}, {std::tan(double{angle}), 1}},
      {"skewY", [&](auto& t) { t.AddSkewY(angle); }, {1, 0}, {1, std::tan(double{angle})}},
      // SVG matrix(1 2 3 4 5 6): translation (5, 6), then rows (1, 3) and (2, 4).
      {"matrix",
       [](auto& t) {
         // For (1,1) the rows give 1 + 3 = 4 and 2 + 4 = 6, and the translation then makes (9,12).
         t.AddTranslation({5, 6});
         t.AddMatrix({1, 3, 2, 4});
       },
       {1, 1},
       {9, 12}},
      // The vertical turn around a translation: model y 100 is SVG y 0.
      {"flip pairs",
       [](auto& t) {
         // Followed from the last step back, y 100 goes to -100, 0, 10, -10 and then 90. Inside
         // the flip the move by 10 thus lowers the model's y.
         t.AddTranslation({0, 100});
         t.AddScaleY(-1.0);
         t.AddTranslation({0, 10});
         t.AddTranslation({0, 100});
         t.AddScaleY(-1.0);
       },
       {0, 100},
       {0, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VyrPrtTransformAttributes transform;
    c.add(transform);
    ExpectNear(Map(transform, c.from), c.to);
  }
}

// ------------------------------------------------------------ colour table

TEST(ModelColourTable, AddsLooksUpAndReadsBack) {
  auto sTable = VyrSmartPtr<VyrPrtColourTable>::Adopt(new VyrPrtColourTable());
  // The start value 99 is no index this small table can give, so an output that was not written
  // would show.
  std::uint32_t black = 99, red = 99, again = 99, found = 99;
  ASSERT_TRUE(sTable->AddColour(0, 0, 0, black));
  ASSERT_TRUE(sTable->AddColour(255, 0, 0, red));
  EXPECT_EQ(black, 0u);
  EXPECT_EQ(red, 1u);
  // A colour already present succeeds with its old index and adds no entry, so the count stays 2.
  EXPECT_TRUE(sTable->AddColour(255, 0, 0, again));
  EXPECT_EQ(again, red);
  EXPECT_EQ(sTable->GetCount(), 2u);

  EXPECT_TRUE(sTable->GetColourIndex(255, 0, 0, found));
  EXPECT_EQ(found, red);
  EXPECT_FALSE(sTable->GetColourIndex(0, 0, 255, found));
  // A failed lookup must leave the output as it was, still the index of red.
  EXPECT_EQ(found, red);

  unsigned char r = 1, g = 1, b = 1;
  EXPECT_TRUE(sTable->GetColour(red, r, g, b));
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 0, 0}));
  EXPECT_FALSE(sTable->GetColour(2, r, g, b));
}

// The table used to stop at 10,000 colours, handing every later colour a
// failed check; now it holds every colour and steps over the marker.
TEST(ModelColourTable, KeepsColoursDistinctPastTheUnsetMarker) {
  auto sTable = VyrSmartPtr<VyrPrtColourTable>::Adopt(new VyrPrtColourTable());
  constexpr std::uint32_t kColours = 20000;
  auto colourOf = [](std::uint32_t i) {
    // Spread over all three channels so that neighbours differ in each.
    std::uint32_t packed = i * 2654435761u & 0xFFFFFFu;
    return std::array<unsigned char, 3>{static_cast<unsigned char>(packed >> 16),
                                        static_cast<unsigned char>(packed >> 8), static_cast<unsigned char>(packed)};
  };
  std::vector<std::uint32_t> indices;
  VyrCheckCapture capture;
  for (std::uint32_t i = 0; i < kColours; ++i) {
    auto [r, g, b] = colourOf(i);
    std::uint32_t index = 0;
    ASSERT_TRUE(sTable->AddColour(r, g, b, index)) << i;
    indices.push_back(index);
  }
  // No failed check may have been reported while adding, past the marker included.
  EXPECT_TRUE(capture.Reports().empty());
  EXPECT_EQ(sTable->GetColourCount(), kColours);
  EXPECT_EQ(sTable->GetCount(), kColours + 1);  // the marker's index is in the range
  EXPECT_EQ(indices[9999], 9999u);
  // The colour after index 9999 skips the marker and takes the index behind it. From there on an
  // index is one more than the colour's place, so the last of the 20,000 gets 20,000.
  EXPECT_EQ(indices[10000], VyrPrtColourTable::kUnsetIndex + 1);
  EXPECT_EQ(indices.back(), kColours);
  // A second pass, after the table has finished growing: colour to index and index to colour must
  // still agree on both sides of the marker.
  for (std::uint32_t i = 0; i < kColours; ++i) {
    auto [r, g, b] = colourOf(i);
    std::uint32_t found = 0;
    unsigned char red = 0, green = 0, blue = 0;
    ASSERT_TRUE(sTable->GetColourIndex(r, g, b, found)) << i;
    EXPECT_EQ(found, indices[i]) << i;
    ASSERT_TRUE(sTable->GetColour(found, red, green, blue)) << i;
    EXPECT_EQ((std::array<unsigned char, 3>{red, green, blue}), colourOf(i)) << i;
  }
  unsigned char red = 7, green = 7, blue = 7;
  // The marker lies inside the index range but has no colour, so reading it fails like an index
  // past the end and leaves the outputs at 7.
  EXPECT_FALSE(sTable->GetColour(VyrPrtColourTable::kUnsetIndex, red, green, blue));
  EXPECT_FALSE(sTable->GetColour(kColours + 1, red, green, blue));
  EXPECT_EQ(red, 7);
}

// ------------------------------------------------------------ bounding boxes

struct BoxResult {
  // Starts at -2, which is neither the 0 for a box nor the -1 for nothing to measure, so a result
  // that was not written stands out.
  int result = -2;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

BoxResult BoxOf(const VyrPrtGraphicPrimitiveElt* ipElt) {
  BoxResult box;
  // Both x limits come before the y limits; the calls to ExpectBox list them in the same order.
  box.result = VyrPrintModelBoundingBoxComputer::Compute(ipElt, box.xMin, box.xMax, box.yMin, box.yMax);
  return box;
}

void ExpectBox(const BoxResult& iBox, double iXMin, double iXMax, double iYMin, double iYMax) {
  // Without a box the four limits mean nothing, so the helper stops here; the calling test itself
  // goes on.
  ASSERT_EQ(iBox.result, 0);
  EXPECT_NEAR(iBox.xMin, iXMin, kTolerance);
  EXPECT_NEAR(iBox.xMax, iXMax, kTolerance);
  EXPECT_NEAR(iBox.yMin, iYMin, kTolerance);
  EXPECT_NEAR(iBox.yMax, iYMax, kTolerance);
}

TEST(ModelBoundingBox, ShapesGiveTheirGeometricBoxes) {
  VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
  // The corners come with the larger y first; the box must still be sorted into minimum and
  // maximum.
  sRect->SetPoints({10, 80}, {40, 40});
  ExpectBox(BoxOf(sRect.Get()), 10, 40, 40, 80);

  VyrSmartPtr<VyrPrtCircleElt> sCircle = Make<VyrPrtCircleElt>();
  sCircle->SetCenter({5, 5});
  sCircle->SetRadius(2);
  ExpectBox(BoxOf(sCircle.Get()), 3, 7, 3, 7);

  VyrSmartPtr<VyrPrtEllipseElt> sEllipse = Make<VyrPrtEllipseElt>();
  sEllipse->SetCenter({0, 0});
  sEllipse->SetHorzRadius(4);
  sEllipse->SetVertRadius(1);
  ExpectBox(BoxOf(sEllipse.Get()), -4, 4, -1, 1);

  // The curve bulges to y 7.5, past its end points but short of its
  // control points at y 10.
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  VyrPrtPathSegCurveToCubic cubic;
  cubic.SetCP1({0, 10});
  cubic.SetCP2({10, 10});
  cubic.SetTarget({10, 0});
  // The move has no target set, and the curve is measured from the origin. Its height is 30t(1 -
  // t), at most 7.5 at t = 0.5.
  sPath->AddPathSegment(VyrPrtPathSegMoveTo());
  sPath->AddPathSegment(cubic);
  ExpectBox(BoxOf(sPath.Get()), 0, 10, 0, 7.5);
}

TEST(ModelBoundingBox, TransformsOfTheElementAndItsAncestorsApply) {
  VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
  VyrPrtTransformAttributes shift;
  shift.AddTranslation({100, 0});
  sGroup->SetTransformAttributes(shift);

  VyrSmartPtr<VyrPrtRectangleElt> sRect = Make<VyrPrtRectangleElt>();
  sRect->SetPoints({0, 0}, {20, 10});
  VyrPrtTransformAttributes turn;
  turn.AddRotation(static_cast<float>(90.0 * VyrDegreeToRadian));
  sRect->SetTransformAttributes(turn);
  sGroup->AddChild(sRect.Get());

  // The quarter turn takes (x, y) to (-y, x), so 20 by 10 becomes x from -10 to 0 and y from 0 to
  // 20. Measured by itself, the rectangle does not include its father's shift; measured from the
  // group, it moves by 100.
  ExpectBox(BoxOf(sRect.Get()), -10, 0, 0, 20);
  ExpectBox(BoxOf(sGroup.Get()), 90, 100, 0, 20);
}

TEST(ModelBoundingBox, NothingToMeasureGivesMinusOne) {
  VyrSmartPtr<VyrPrtImageElt> sImage = Make<VyrPrtImageElt>();
  BoxResult box = BoxOf(sImage.Get());
  EXPECT_EQ(box.result, -1);
  EXPECT_EQ(box.xMin, 0.0);  // outputs untouched

  // A polygon without points adds no extent, so a container that has a child can still have
  // nothing to measure.
  sImage->AddChild(Make<VyrPrtPolygonElt>().Get());
  EXPECT_EQ(BoxOf(sImage.Get()).result, -1);

  VyrCheckCapture capture;
  // Null gives the same -1 as an empty element, but is also reported as a failed check.
  EXPECT_EQ(BoxOf(nullptr).result, -1);
  EXPECT_TRUE(capture.Has("ipElt"));
}

// ------------------------------------------------------------ model, containers, paths

TEST(ModelRoots, ModelHoldsRootsAndRefusesNull) {
  auto sModel = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  EXPECT_FALSE(sModel->GetVisibilityDisplaySynchro());
  VyrSmartPtr<VyrPrtImageElt> sImage = Make<VyrPrtImageElt>();
  EXPECT_EQ(sModel->AddImageElt(sImage.Get()), 0);
  // One reference is the test's handle, the other the model's.
  EXPECT_EQ(sImage->GetRefCount(), 2u);
  EXPECT_EQ(sModel->GetImageCount(), 1);
  EXPECT_EQ(sModel->GetImageElt(0), sImage.Get());
  // An index past the last root gives null instead of a failure.
  EXPECT_EQ(sModel->GetImageElt(1), nullptr);

  VyrCheckCapture capture;
  EXPECT_EQ(sModel->AddImageElt(nullptr), -1);
  EXPECT_TRUE(capture.Has("ipImage"));
  EXPECT_EQ(sModel->GetImageCount(), 1);
}

TEST(ModelRoots, RemovingARootKeepsTheOthersInOrder) {
  auto sModel = VyrSmartPtr<VyrPrtModel>::Adopt(new VyrPrtModel());
  std::vector<VyrSmartPtr<VyrPrtImageElt>> images;
  for (int i = 0; i < 4; ++i) {
    images.push_back(Make<VyrPrtImageElt>());
    ASSERT_EQ(sModel->AddImageElt(images.back().Get()), 0);
  }
  // Removing from the middle closes the gap, so roots 2 and 3 move down to indices 1 and 2.
  EXPECT_EQ(sModel->RemoveImageElt(images[1].Get()), 0);
  // A root the model does not hold gives -1, and its reference must not be released a second time.
  EXPECT_EQ(sModel->RemoveImageElt(images[1].Get()), -1);  // no longer held
  EXPECT_EQ(images[1]->GetRefCount(), 1u);
  ASSERT_EQ(sModel->GetImageCount(), 3);
  EXPECT_EQ(sModel->GetImageElt(0), images[0].Get());
  EXPECT_EQ(sModel->GetImageElt(1), images[2].Get());
  EXPECT_EQ(sModel->GetImageElt(2), images[3].Get());
  EXPECT_EQ(sModel->RemoveImageElt(images[3].Get()), 0);
  EXPECT_EQ(sModel->GetImageCount(), 2);
}

TEST(ModelRoots, ContainersAndPathsRefuseWhatTheyCannotHold) {
  VyrSmartPtr<VyrPrtGroupElt> sGroup = Make<VyrPrtGroupElt>();
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  VyrSmartPtr<VyrPrtPolylineElt> sPolyline = Make<VyrPrtPolylineElt>();
  VyrCheckCapture capture;
  EXPECT_EQ(sGroup->AddChild(nullptr), -1);
  // An element that held a reference to itself could not be freed, hence the refusal.
  EXPECT_EQ(sGroup->AddChild(sGroup.Get()), -1);
  EXPECT_EQ(sPolyline->SetPoints(nullptr, 2), -1);
  EXPECT_TRUE(capture.Has("ipChild"));
  EXPECT_TRUE(capture.Has("ipChild != this"));
  // The condition lets a null array pass with a count of 0; here the count was 2.
  EXPECT_TRUE(capture.Has("ipaPoints || iCount == 0"));
  EXPECT_EQ(sGroup->GetChildCount(), 0);
  EXPECT_EQ(sPath->GetLastPathSegment(), nullptr);
}

TEST(ModelPath, CommandLettersMapToSegmentTypes) {
  // In the table, mode 0 goes with absolute letters and 1 with relative ones. Closing and unknown
  // commands have mode 0.
  struct Case {
    char letter;
    MM2D::PathSegType type;
    int coordMode;
  };
  const Case cases[] = {
      {'M', MM2D::PathSegMoveToAbs, 0},           {'m', MM2D::PathSegMoveToRel, 1},
      {'z', MM2D::PathSegClosePath, 0},           {'Z', MM2D::PathSegClosePath, 0},
      {'H', MM2D::PathSegLineToHorizontalAbs, 0}, {'v', MM2D::PathSegLineToVerticalRel, 1},
      {'S', MM2D::PathSegCurveToCubicSmoothAbs, 0}, {'t', MM2D::PathSegCurveToQuadraticSmoothRel, 1},
      {'a', MM2D::PathSegArcRel, 1},              {'X', MM2D::PathSegUnknown, 0},
      {'\0', MM2D::PathSegUnknown, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MM2D::GetPathSegType(c.letter), c.type) << c.letter;
    // The mode is taken from the type, not from the letter, so 'z' and 'Z' share one answer.
    EXPECT_EQ(MM2D::GetPathCoordMode(c.type), c.coordMode) << c.letter;
  }
  EXPECT_EQ(VyrPrtPathSegCurveToCubic().GetPathSegType(), MM2D::PathSegCurveToCubicAbs);
  // The constructor argument 1 makes a segment relative. A closing segment has no relative form,
  // so there the argument leaves its type unchanged.
  EXPECT_EQ(VyrPrtPathSegLineTo(1).GetPathSegType(), MM2D::PathSegLineToRel);
  EXPECT_EQ(VyrPrtPathSegArcTo(1).GetPathSegType(), MM2D::PathSegArcRel);
  EXPECT_EQ(VyrPrtPathSegClosePath(1).GetPathSegType(), MM2D::PathSegClosePath);
}

// Segments of every size share one block: they must come back intact,
// in order, after the block grew and in a copy, and a copy must be told
// to the factory's observer, which may refuse it.
// Segments and their index share one block: growing the index alone, then
// trimming the words under it, must leave every segment where it was.
TEST(ModelPath, ReservedAndTrimmedStorageKeepsSegmentsInPlace) {
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  // Room for 2 index entries but 5,000 words: 300 lines of 3 words use 900, so the index has to
  // grow while the words still have room.
  ASSERT_TRUE(sPath->ReservePathSegments(2, 5000));
  for (int i = 0; i < 300; ++i) {
    VyrPrtPathSegLineTo line;
    line.SetTarget({static_cast<double>(i), 1.0});
    ASSERT_EQ(sPath->AddPathSegment(line), 0);
  }
  const std::size_t reservedBytes = sPath->GetSegmentStorageBytes();
  // Gives back the words left over from the 5,000. The segments are read after this, when a shift
  // between index and words would show.
  sPath->TrimPathSegments();
  EXPECT_LT(sPath->GetSegmentStorageBytes(), reservedBytes);
  ASSERT_EQ(sPath->GetSegmentCount(), 300u);
  for (std::size_t i = 0; i < 300; ++i) {
    const auto* pLine = sPath->GetSegment(i).As<VyrPrtPathSegLineTo>();
    ASSERT_NE(pLine, nullptr) << i;
    EXPECT_EQ(pLine->GetTarget(), VyrMathPoint2D(static_cast<double>(i), 1.0)) << i;
  }
}

// The path reader compares its storage limit only when an append says the
// storage grew: appends within the room reserved must keep the bytes held,
// and the one that grows the block must say so.
TEST(ModelPath, AppendTellsWhenTheStorageGrew) {
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  ASSERT_TRUE(sPath->ReservePathSegments(2, 6));  // two line-tos: 3 words and an index entry each
  const std::size_t reservedBytes = sPath->GetSegmentStorageBytes();
  VyrPrtPathSegLineTo line;
  for (int i = 0; i < 2; ++i) {
    line.SetTarget({static_cast<double>(i), 0.0});
    EXPECT_EQ(sPath->AppendPathSegment(line), VyrPrtPathAppend::InRoom) << i;
    EXPECT_EQ(sPath->GetSegmentStorageBytes(), reservedBytes) << i;
  }
  // Two lines fill the reserved room to the byte, so the next append has no choice but to grow the
  // block.
  EXPECT_EQ(sPath->GetSegmentUsedBytes(), reservedBytes);
  line.SetTarget({2.0, 0.0});
  EXPECT_EQ(sPath->AppendPathSegment(line), VyrPrtPathAppend::Grown);
  EXPECT_GT(sPath->GetSegmentStorageBytes(), reservedBytes);
  ASSERT_EQ(sPath->GetSegmentCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(sPath->GetSegment(i).As<VyrPrtPathSegLineTo>()->GetTarget(), VyrMathPoint2D(static_cast<double>(i), 0.0));
}

// A block of tens of megabytes is advised to the system as a whole mapping
// and keeps growing by remapping: its segments must survive growing past
// that size, and trimming.
TEST(ModelPath, BlockOfTensOfMegabytesKeepsSegmentsThroughGrowthAndTrim) {
  constexpr std::size_t kCount = 800000;  // 56-byte cubics: about 48 MB with the index
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  // Reserves index entries for half the segments and 2,000,000 words of the 5,600,000 that cubics
  // of 7 words need, so the block has to grow several million words beyond it.
  ASSERT_TRUE(sPath->ReservePathSegments(kCount / 2, 5 * kCount / 2));
  for (std::size_t i = 0; i < kCount; ++i) {
    VyrPrtPathSegCurveToCubic cubic;
    cubic.SetTarget({static_cast<double>(i), 2.0});
    ASSERT_EQ(sPath->AddPathSegment(cubic), 0) << i;
  }
  // A segment of another kind at the very end, found again after trimming, shows that the tail was
  // not cut off.
  sPath->AddPathSegment(VyrPrtPathSegClosePath());
  sPath->TrimPathSegments();
  EXPECT_EQ(sPath->GetSegmentUsedBytes(), sPath->GetSegmentStorageBytes());
  ASSERT_EQ(sPath->GetSegmentCount(), kCount + 1);
  // Samples 81 segments spread over the block, which keeps the test short.
  for (std::size_t i = 0; i < kCount; i += 9973) {
    const auto* pCubic = sPath->GetSegment(i).As<VyrPrtPathSegCurveToCubic>();
    ASSERT_NE(pCubic, nullptr) << i;
    EXPECT_EQ(pCubic->GetTarget(), VyrMathPoint2D(static_cast<double>(i), 2.0)) << i;
  }
  EXPECT_NE(sPath->GetSegment(kCount).As<VyrPrtPathSegClosePath>(), nullptr);
}

TEST(ModelPath, SegmentStorageKeepsEverySegmentThroughGrowthAndCopies) {
  VyrSmartPtr<VyrPrtPathElt> sPath = Make<VyrPrtPathElt>();
  // Three kinds of different size take turns and carry values made from i, so a wrong offset or a
  // swapped segment shows up as a wrong kind or number.
  for (int i = 0; i < 1000; ++i) {
    const double v = i;
    if (i % 3 == 0) {
      VyrPrtPathSegLineTo line;
      line.SetTarget({v, -v});
      sPath->AddPathSegment(line);
    } else if (i % 3 == 1) {
      VyrPrtPathSegArcTo arc;
      arc.SetRX(v);
      arc.SetEndPointParameters({{v, v}, {v + 1, v}, true, false});
      sPath->AddPathSegment(arc);
    } else {
      VyrPrtPathSegCurveToCubic cubic;
      cubic.SetCP2({v, 2 * v});
      sPath->AddPathSegment(cubic);
    }
  }
  // Repeats the filling rule while reading, so path and copy go through one check. A failed ASSERT
  // leaves only this function, not the test.
  auto expectIntact = [](const VyrPrtPathElt& iPath) {
    ASSERT_EQ(iPath.GetSegmentCount(), 1000u);
    for (std::size_t i = 0; i < 1000; ++i) {
      const double v = static_cast<double>(i);
      const VyrPrtPathSeg& segment = iPath.GetSegment(i);
      if (i % 3 == 0) {
        ASSERT_NE(segment.As<VyrPrtPathSegLineTo>(), nullptr) << i;
        EXPECT_EQ(segment.As<VyrPrtPathSegLineTo>()->GetTarget(), VyrMathPoint2D(v, -v)) << i;
      } else if (i % 3 == 1) {
        ASSERT_NE(segment.As<VyrPrtPathSegArcTo>(), nullptr) << i;
        EXPECT_EQ(segment.As<VyrPrtPathSegArcTo>()->GetRX(), v) << i;
        EXPECT_EQ(segment.As<VyrPrtPathSegArcTo>()->GetEndPointParameters().end, VyrMathPoint2D(v + 1, v)) << i;
      } else {
        ASSERT_NE(segment.As<VyrPrtPathSegCurveToCubic>(), nullptr) << i;
        EXPECT_EQ(segment.As<VyrPrtPathSegCurveToCubic>()->GetCP2(), VyrMathPoint2D(v, 2 * v)) << i;
      }
    }
  };
  expectIntact(*sPath);
  // Both one past the end and a negative index give null through this getter.
  EXPECT_EQ(sPath->GetPathSegment(1000), nullptr);
  EXPECT_EQ(sPath->GetPathSegment(-1), nullptr);
  EXPECT_EQ(sPath->GetLastPathSegment(), &sPath->GetSegment(999));

  // Adds up the bytes it is told of and refuses creation once allow is false.
  struct Recorder : VyrPrtEltFactoryObserver {
    std::size_t bytes = 0;
    bool allow = true;
    bool BeforeCreate(const VyrMetaObject&, std::size_t iBytes) override {
      bytes += iBytes;
      return allow;
    }
  } recorder;
  VyrPrtEltFactoryObserver* pPrevious = VyrPrtEltFactory::SetObserver(&recorder);
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sCopy = sPath->Duplicate();
  // Taken before the second copy, whose request would be added to the same sum.
  const std::size_t copyBytes = recorder.bytes;
  recorder.allow = false;
  // With creation refused the copy must come back empty, not as a path without its segments.
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sRefused = sPath->Duplicate();
  // Put back before the next ASSERT, which could leave the test: the recorder is a local object,
  // and the factory must not go on pointing to it.
  VyrPrtEltFactory::SetObserver(pPrevious);
  ASSERT_NE(VyrDynamicCast<VyrPrtPathElt>(sCopy.Get()), nullptr);
  expectIntact(*VyrDynamicCast<VyrPrtPathElt>(sCopy.Get()));
  // The 1,000 segments counted as lines, the smallest of the three kinds, give a lower bound. A
  // report of the element's own size alone would fall short of it.
  EXPECT_GE(copyBytes, 1000u * sizeof(VyrPrtPathSegLineTo));
  EXPECT_EQ(sRefused, nullptr);
}

}  // namespace
