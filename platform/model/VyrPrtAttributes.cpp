#include "VyrPrtAttributes.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "VyrPrtEltFactory.h"
#include "VyrPrtSharedBundle.h"

unsigned char VyrPrtOpacity::RoundToByte(double iValue) {
  double rounded = iValue + 0.5;
  // Written so that a NaN ends at 0.
  if (!(rounded > 0.0)) return 0;
  return rounded >= 255.0 ? 255 : static_cast<unsigned char>(rounded);
}

void VyrPrtOpacity::Set(unsigned char iByte) {
  _byte = iByte;
  _unset = false;
  _waitingFactors.clear();
}

void VyrPrtOpacity::SetUnset() {
  _unset = true;
  _waitingFactors.clear();
}

void VyrPrtOpacity::Multiply(double iFactor) {
  if (!_unset) {
    _byte = RoundToByte(_byte * iFactor);
  } else if (iFactor != 1.0) {
    // A factor of 1 changes no byte; leaving it out keeps bundles that
    // differ only by it equal.
    _waitingFactors.push_back(iFactor);
  }
}

void VyrPrtOpacity::Complete(const VyrPrtOpacity& iFrom) {
  if (!_unset) return;
  VyrPrtInlineList<double, 2> factors = std::move(_waitingFactors);
  if (iFrom._unset) {
    _waitingFactors = iFrom._waitingFactors;
    _waitingFactors.Append(factors.data(), factors.size());
    return;
  }
  Set(iFrom._byte);
  for (double factor : factors) Multiply(factor);
}

void VyrPrtStrokeAttributes::SetStrokeTypePattern(const float* ipaPattern, unsigned char iCount) {
  if (!ipaPattern) iCount = 0;
  _typePattern.Assign(ipaPattern, iCount);
}

void VyrPrtFillAttributes::SetPattern(VyrPixelImage* ipImage, const VyrMathVector2D& iFirst,
                                      const VyrMathVector2D& iSecond) {
  _pPatternImage = ipImage;
  _patternFirst = iFirst;
  _patternSecond = iSecond;
}

namespace {

// Calls iUse with the affine map of one step, for column vectors. The map
// is made in each branch, so that a product inlined there sees which of its
// entries are the constants 0 and 1; the arithmetic is the same either way.
template <class Use>
void UseStepMatrix(const VyrPrtTransformStep& iStep, Use&& iUse) {
  VyrMath3x3Matrix m;
  const double angle = iStep.angle;
  switch (iStep.type) {
    case VyrPrtTransformStep::Translation:
      m.a[0][2] = iStep.translation.x;
      m.a[1][2] = iStep.translation.y;
      iUse(m);
      return;
    case VyrPrtTransformStep::ScaleX:
      m.a[0][0] = iStep.scale;
      iUse(m);
      return;
    case VyrPrtTransformStep::ScaleY:
      m.a[1][1] = iStep.scale;
      iUse(m);
      return;
    case VyrPrtTransformStep::Rotation:
      m.a[0][0] = std::cos(angle);
      m.a[0][1] = -std::sin(angle);
      m.a[1][0] = std::sin(angle);
      m.a[1][1] = std::cos(angle);
      iUse(m);
      return;
    case VyrPrtTransformStep::SkewX:
      m.a[0][1] = std::tan(angle);
      iUse(m);
      return;
    case VyrPrtTransformStep::SkewY:
      m.a[1][0] = std::tan(angle);
      iUse(m);
      return;
    case VyrPrtTransformStep::Matrix:
      m.a[0][0] = iStep.matrix.m11;
      m.a[0][1] = iStep.matrix.m12;
      m.a[1][0] = iStep.matrix.m21;
      m.a[1][1] = iStep.matrix.m22;
      iUse(m);
      return;
  }
  iUse(m);
}

// The first two rows of ioProduct times a step map that does not move,
// in place: iLinear gives each row's first two entries before the third
// column's term, from the row's entries and their products by 0.
template <class Linear>
[[gnu::always_inline]] inline void MultiplyFirstRowsLinear(VyrMath3x3Matrix& ioProduct, Linear&& iLinear) {
  for (double* row : {ioProduct.a[0], ioProduct.a[1]}) {
    const double x = row[0], y = row[1], t = row[2];
    const double x0 = x * 0.0, y0 = y * 0.0, t0 = t * 0.0;
    double first = 0.0, second = 0.0;
    iLinear(x, y, x0, y0, first, second);
    row[0] = first + t0;
    row[1] = second + t0;
    row[2] = (x0 + y0) + t;
  }
}

// The first two rows of ioProduct times the map of iStep, in place: each
// entry takes the terms of the full product in the same order, less its
// factors 1, which are exact; terms with a factor 0 stay, for the signs of
// zeros. Those rows read only the first two of ioProduct.
void MultiplyFirstRows(VyrMath3x3Matrix& ioProduct, const VyrPrtTransformStep& iStep) {
  const double angle = iStep.angle;
  switch (iStep.type) {
    case VyrPrtTransformStep::Translation: {
      const double tx = iStep.translation.x, ty = iStep.translation.y;
      for (double* row : {ioProduct.a[0], ioProduct.a[1]}) {
        const double x = row[0], y = row[1], t = row[2];
        const double x0 = x * 0.0, y0 = y * 0.0, t0 = t * 0.0;
        row[0] = (x + y0) + t0;
        row[1] = (x0 + y) + t0;
        row[2] = (x * tx + y * ty) + t;
      }
      return;
    }
    case VyrPrtTransformStep::ScaleX: {
      const double s = iStep.scale;
      MultiplyFirstRowsLinear(ioProduct, [s](double x, double y, double x0, double y0, double& o1, double& o2) {
        o1 = x * s + y0;
        o2 = x0 + y;
      });
      return;
    }
    case VyrPrtTransformStep::ScaleY: {
      const double s = iStep.scale;
      MultiplyFirstRowsLinear(ioProduct, [s](double x, double y, double x0, double y0, double& o1, double& o2) {
        o1 = x + y0;
        o2 = x0 + y * s;
      });
      return;
    }
    case VyrPrtTransformStep::Rotation: {
      const double c = std::cos(angle), s = std::sin(angle);
      MultiplyFirstRowsLinear(ioProduct, [c, s](double x, double y, double, double, double& o1, double& o2) {
        o1 = x * c + y * s;
        o2 = x * -s + y * c;
      });
      return;
    }
    case VyrPrtTransformStep::SkewX: {
      const double k = std::tan(angle);
      MultiplyFirstRowsLinear(ioProduct, [k](double x, double y, double, double y0, double& o1, double& o2) {
        o1 = x + y0;
        o2 = x * k + y;
      });
      return;
    }
    case VyrPrtTransformStep::SkewY: {
      const double k = std::tan(angle);
      MultiplyFirstRowsLinear(ioProduct, [k](double x, double y, double x0, double, double& o1, double& o2) {
        o1 = x + y * k;
        o2 = x0 + y;
      });
      return;
    }
    case VyrPrtTransformStep::Matrix: {
      const VyrMath2x2Matrix m = iStep.matrix;
      MultiplyFirstRowsLinear(ioProduct, [&m](double x, double y, double, double, double& o1, double& o2) {
        o1 = x * m.m11 + y * m.m21;
        o2 = x * m.m12 + y * m.m22;
      });
      return;
    }
  }
  MultiplyFirstRowsLinear(ioProduct, [](double x, double y, double x0, double y0, double& o1, double& o2) {
    o1 = x + y0;
    o2 = x0 + y;
  });
}

bool IsFiniteRow(const double* iRow) {
  return std::isfinite(iRow[0]) && std::isfinite(iRow[1]) && std::isfinite(iRow[2]);
}

// Folds the steps' maps onto ioComposed in order: the bits of the full
// products. Every step map's third row is (0 0 1), and a third row of
// exactly (+0 +0 1) stays so under the map of a step whose entries are
// finite. A map that is not finite makes the first two rows non-finite, and
// they stay so (an infinite or NaN term never cancels out). So when the
// first two rows come out finite, the third is known and is not worked
// out; otherwise the full products are taken.
void FoldSteps(VyrMath3x3Matrix& ioComposed, const VyrPrtTransformStep* ipSteps, std::size_t iCount) {
  const double* const third = ioComposed.a[2];
  if (std::bit_cast<std::uint64_t>(third[0]) == 0 && std::bit_cast<std::uint64_t>(third[1]) == 0 &&
      std::bit_cast<std::uint64_t>(third[2]) == std::bit_cast<std::uint64_t>(1.0)) {
    VyrMath3x3Matrix product = ioComposed;
    for (std::size_t i = 0; i < iCount; ++i)
      MultiplyFirstRows(product, ipSteps[i]);
    if (IsFiniteRow(product.a[0]) && IsFiniteRow(product.a[1])) {
      ioComposed = product;
      return;
    }
  }
  for (std::size_t i = 0; i < iCount; ++i)
    UseStepMatrix(ipSteps[i], [&ioComposed](const VyrMath3x3Matrix& iMap) { ioComposed = ioComposed * iMap; });
}

}  // namespace

// The composed map is worked out the first time it is asked for and kept;
// steps added later are folded into a kept map, in the order they are
// added, so it is always the product a walk over the steps gives. Lists
// that are never asked (most, while a document is read) pay nothing.
struct VyrPrtTransformAttributes::SharedSteps {
  enum : std::uint8_t { kNotKept, kWriting, kKept };

  std::atomic<std::uint32_t> refCount{1};
  std::vector<VyrPrtTransformStep> steps;
  // Readers of shared steps may ask at the same time: one of them writes
  // the map, and the others use their own until it is kept.
  mutable std::atomic<std::uint8_t> matrixState{kNotKept};
  mutable VyrMath3x3Matrix composed;

  // Only while the steps are this list's own.
  void Add(const VyrPrtTransformStep& iStep) {
    steps.push_back(iStep);
    if (matrixState.load(std::memory_order_relaxed) == kKept) FoldSteps(composed, &iStep, 1);
  }

  VyrMath3x3Matrix Matrix() const {
    if (matrixState.load(std::memory_order_acquire) == kKept) return composed;
    VyrMath3x3Matrix product;
    FoldSteps(product, steps.data(), steps.size());
    std::uint8_t expected = kNotKept;
    if (matrixState.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) {
      composed = product;
      matrixState.store(kKept, std::memory_order_release);
    }
    return product;
  }
};

VyrPrtTransformAttributes::VyrPrtTransformAttributes(const VyrPrtTransformAttributes& iOther)
    : _pSteps(iOther._pSteps) {
  if (_pSteps) _pSteps->refCount.fetch_add(1, std::memory_order_relaxed);
}

VyrPrtTransformAttributes& VyrPrtTransformAttributes::operator=(const VyrPrtTransformAttributes& iOther) {
  if (iOther._pSteps) iOther._pSteps->refCount.fetch_add(1, std::memory_order_relaxed);
  Clear();
  _pSteps = iOther._pSteps;
  return *this;
}

VyrPrtTransformAttributes::~VyrPrtTransformAttributes() { Clear(); }

void VyrPrtTransformAttributes::Clear() {
  if (_pSteps && _pSteps->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete _pSteps;
  _pSteps = nullptr;
}

const std::vector<VyrPrtTransformStep>& VyrPrtTransformAttributes::GetSteps() const {
  static const std::vector<VyrPrtTransformStep> none;
  return _pSteps ? _pSteps->steps : none;
}

VyrPrtTransformAttributes::SharedSteps& VyrPrtTransformAttributes::Own(std::size_t iExtra) {
  if (!_pSteps || _pSteps->refCount.load(std::memory_order_acquire) != 1) {
    // Shared (or empty): the other holders keep the steps they saw.
    auto* pOwn = new SharedSteps();
    pOwn->steps.reserve((_pSteps ? _pSteps->steps.size() : 0) + iExtra);
    if (_pSteps) {
      pOwn->steps.assign(_pSteps->steps.begin(), _pSteps->steps.end());
      if (_pSteps->matrixState.load(std::memory_order_acquire) == SharedSteps::kKept) {
        pOwn->composed = _pSteps->composed;
        pOwn->matrixState.store(SharedSteps::kKept, std::memory_order_relaxed);
      }
    }
    Clear();
    _pSteps = pOwn;
  } else {
    _pSteps->steps.reserve(_pSteps->steps.size() + iExtra);
  }
  return *_pSteps;
}

void VyrPrtTransformAttributes::Push(const VyrPrtTransformStep& iStep) {
  // Room for two steps: "translate(...) scale(...)" grows no further.
  if (!_pSteps || _pSteps->refCount.load(std::memory_order_acquire) != 1) Own(_pSteps ? 1 : 2);
  _pSteps->Add(iStep);
}

void VyrPrtTransformAttributes::Append(const VyrPrtTransformStep* ipSteps, std::size_t iCount) {
  if (!ipSteps || iCount == 0) return;
  SharedSteps& own = Own(iCount);
  for (std::size_t i = 0; i < iCount; ++i) own.Add(ipSteps[i]);
}

bool VyrPrtTransformAttributes::AppendIfFinite(const VyrPrtTransformStep* ipSteps, std::size_t iCount) {
  if (!ipSteps) iCount = 0;
  // Folded onto the map of the steps held, in order: the bits a walk over
  // all the steps gives.
  VyrMath3x3Matrix product = GetMatrix();
  FoldSteps(product, ipSteps, iCount);
  for (const auto& row : product.a)
    for (double coefficient : row)
      if (!std::isfinite(coefficient)) return false;
  if (iCount == 0) return true;
  SharedSteps& own = Own(iCount);
  own.steps.insert(own.steps.end(), ipSteps, ipSteps + iCount);
  own.composed = product;
  own.matrixState.store(SharedSteps::kKept, std::memory_order_relaxed);
  return true;
}

void VyrPrtTransformAttributes::AddTranslation(const VyrMathVector2D& iOffset) {
  Push(VyrPrtTransformStep::Translate(iOffset));
}

void VyrPrtTransformAttributes::AddScaleX(double iFactor) {
  Push(VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleX, iFactor));
}

void VyrPrtTransformAttributes::AddScaleY(double iFactor) {
  Push(VyrPrtTransformStep::Scale(VyrPrtTransformStep::ScaleY, iFactor));
}

void VyrPrtTransformAttributes::AddRotation(float iAngle) {
  Push(VyrPrtTransformStep::Angle(VyrPrtTransformStep::Rotation, iAngle));
}

void VyrPrtTransformAttributes::AddSkewX(float iAngle) {
  Push(VyrPrtTransformStep::Angle(VyrPrtTransformStep::SkewX, iAngle));
}

void VyrPrtTransformAttributes::AddSkewY(float iAngle) {
  Push(VyrPrtTransformStep::Angle(VyrPrtTransformStep::SkewY, iAngle));
}

void VyrPrtTransformAttributes::AddMatrix(const VyrMath2x2Matrix& iMatrix) {
  Push(VyrPrtTransformStep::Linear(iMatrix));
}

VyrMath3x3Matrix VyrPrtTransformAttributes::GetMatrix() const {
  return _pSteps ? _pSteps->Matrix() : VyrMath3x3Matrix();
}

namespace {
constexpr unsigned kBlendingModeBit = 1, kOpacityShareBit = 2, kKnockoutBit = 4;
}

void VyrPrtAdobeAttributes::SetBlendingMode(int iMode) {
  _blendingMode = iMode;
  _definedMask |= kBlendingModeBit;
}

void VyrPrtAdobeAttributes::SetOpacityShare(double iShare) {
  _opacityShare = iShare;
  _definedMask |= kOpacityShareBit;
}

void VyrPrtAdobeAttributes::SetKnockout(int iKnockout) {
  _knockout = iKnockout;
  _definedMask |= kKnockoutBit;
}

namespace {

// A hash of the fields that tell bundles apart most often; equality is
// always checked in full.
std::size_t Mix(std::size_t iSeed, std::uint64_t iValue) {
  return (iSeed ^ iValue) * 0x100000001b3ull + (iSeed >> 29);
}

std::uint64_t Bits(double iValue) {
  std::uint64_t bits;
  std::memcpy(&bits, &iValue, sizeof bits);
  return bits;
}

std::size_t HashOf(const VyrPrtStrokeAttributes& iStroke) {
  std::size_t hash = Mix(0xcbf29ce484222325ull, iStroke.GetStrokeColorIndex());
  hash = Mix(hash, iStroke.StrokeOpacity().Get(0) + (iStroke.StrokeOpacity().IsUnset() ? 256u : 0u));
  hash = Mix(hash, Bits(iStroke.GetStrokeWidth()));
  hash = Mix(hash, static_cast<std::uint64_t>(iStroke.GetStrokeType() * 31 + iStroke.GetStrokeMode()));
  return hash;
}

std::size_t HashOf(const VyrPrtFillAttributes& iFill) {
  std::size_t hash = Mix(0xcbf29ce484222325ull, iFill.GetFillColorIndex());
  hash = Mix(hash, iFill.FillOpacity().Get(0) + (iFill.FillOpacity().IsUnset() ? 256u : 0u));
  hash = Mix(hash, static_cast<std::uint64_t>(iFill.GetFillStyle() * 31 + iFill.GetFillRule()));
  return hash;
}

std::size_t HashOf(const VyrPrtTextAttributes& iText) {
  std::size_t hash = Mix(0xcbf29ce484222325ull, reinterpret_cast<std::uintptr_t>(iText.GetFont()));
  hash = Mix(hash, Bits(iText.GetHeight()));
  hash = Mix(hash, static_cast<std::uint64_t>(iText.GetAnchor() * 31 + iText.GetWeight()));
  return hash;
}

}  // namespace

// The recent bundles of one kind on this thread, one per hash slot; the
// table holds a reference to each, dropped when the slot is taken over or
// the thread ends.
template <class Bundle>
struct VyrPrtRecentBundles {
  using Block = typename VyrPrtSharedBundle<Bundle>::Block;
  static constexpr std::size_t kSlots = 64;
  Block* slots[kSlots] = {};
  ~VyrPrtRecentBundles() {
    for (Block* pBlock : slots) VyrPrtSharedBundle<Bundle>::Release(pBlock);
  }
};

template <class Bundle>
typename VyrPrtSharedBundle<Bundle>::Block* VyrPrtSharedBundle<Bundle>::Make(const Bundle& iValue) {
  // Copies live in a pool of the thread's factory, and find it again
  // through their record.
  VyrPrtEltFactory& rFactory = VyrPrtEltFactory::Get();
  VyrPrtEltPool* pPool = rFactory.RecordPool<Block>();
  void* pSlot = pPool ? pPool->TakeSlot(rFactory.GetBlockSize()) : nullptr;
  // Out of slots: an ordinary allocation, which fails as any other would.
  Block* pBlock = pSlot ? ::new (pSlot) Block(iValue) : new Block(iValue);
  pBlock->pool = pSlot ? pPool : nullptr;
  return pBlock;
}

template <class Bundle>
void VyrPrtSharedBundle<Bundle>::Free(Block* ipBlock) {
  VyrPrtEltPool* pPool = ipBlock->pool;
  if (!pPool) {
    delete ipBlock;
    return;
  }
  ipBlock->~Block();
  pPool->GiveBack(ipBlock);
}

namespace {

// The default bundle of each kind, made at compile time: reading it costs
// neither a call nor the guard of a local static.
template <class Bundle>
constinit const Bundle kDefaultBundle{};

}  // namespace

template <class Bundle>
const Bundle& VyrPrtSharedBundle<Bundle>::DefaultValue() {
  return kDefaultBundle<Bundle>;
}

template <class Bundle>
void VyrPrtSharedBundle<Bundle>::Set(const Bundle& iValue) {
  if (_pBlock && _pBlock->value == iValue) return;
  if (iValue == kDefaultBundle<Bundle>) {
    Release(_pBlock);
    _pBlock = nullptr;
    return;
  }
  static thread_local VyrPrtRecentBundles<Bundle> tRecent;
  Block*& rSlot = tRecent.slots[HashOf(iValue) % VyrPrtRecentBundles<Bundle>::kSlots];
  if (!rSlot || !(rSlot->value == iValue)) {
    Block* pFresh = Make(iValue);
    Release(rSlot);
    rSlot = pFresh;
  }
  AddRef(rSlot);
  Release(_pBlock);
  _pBlock = rSlot;
}

template class VyrPrtSharedBundle<VyrPrtStrokeAttributes>;
template class VyrPrtSharedBundle<VyrPrtFillAttributes>;
template class VyrPrtSharedBundle<VyrPrtTextAttributes>;
