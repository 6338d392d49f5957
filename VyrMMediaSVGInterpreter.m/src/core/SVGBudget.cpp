/*
 * Counts what a document makes against the host's limits, and refuses further work once a limit is
 * passed. The SVGCharge and SVGAllows functions forward to the one SVGBudget the parser context
 * points to, so every caller draws on the same counters. A charge the inline path cannot settle
 * ends in Exceed, which marks the kind and the whole record. SVGParseRootWithinBudget tests that
 * record before each root, and SVGModelMemoryWatch feeds it from the element factory.
 */
#include "core/SVGBudget.h"

#include <iterator>
#include <string>
#include <utility>

#include "core/SVGDispatch.h"
#include "core/SVGParserContext.h"
#include "core/VyrCheck.h"

namespace {

// One budget: its limit among the host settings, the check reported past
// it and its name there.
struct BudgetRow {
  // A pointer to member, so one row serves both writing the limit by name and reading it back for
  // the message.
  std::uint64_t VyrSVGLimits::*limit;
  const char* check;
  std::string_view name;
};

// In the order of SVGBudgetKind.
const BudgetRow kBudgets[] = {
    {&VyrSVGLimits::maxElements, "elementsMade <= limits.maxElements", "elements"},
    {&VyrSVGLimits::maxReferencedElements, "referencedElements <= limits.maxReferencedElements", "references"},
    {&VyrSVGLimits::maxNestingDepth, "nestingDepth <= limits.maxNestingDepth", "depth"},
    {&VyrSVGLimits::maxPathSegments, "pathSegments <= limits.maxPathSegments", "path-segments"},
    {&VyrSVGLimits::maxModelBytes, "modelBytes <= limits.maxModelBytes", "model-bytes"},
    {&VyrSVGLimits::maxAttributesPerElement, "attributeCount <= limits.maxAttributesPerElement", "attributes"},
};

// Compares only the default; a host can still set another depth at run time.
static_assert(VyrSVGLimits().maxNestingDepth == kSVGMaxNestingDepth);

// Indexes without a bounds check: a new kind needs its row at the same position here, and its
// cases in Counter and LimitOf.
const BudgetRow& RowOf(SVGBudgetKind iKind) { return kBudgets[static_cast<unsigned>(iKind)]; }

// Removes the roots added after it was made unless Finish was called, so
// that an exception leaves no half-built root behind.
class UnfinishedRoots {
public:
  explicit UnfinishedRoots(VyrPrtModel* iopModel) : _model(iopModel), _count(iopModel->GetImageCount()) {}
  // Removes at the same index each time because later roots move down: with 2 roots before and 4
  // now, index 2 is removed twice.
  ~UnfinishedRoots() {
    if (_finished) return;
    while (_model->GetImageCount() > _count) _model->RemoveImageElt(_model->GetImageElt(_count));
  }
  UnfinishedRoots(const UnfinishedRoots&) = delete;
  UnfinishedRoots& operator=(const UnfinishedRoots&) = delete;
  void Finish() { _finished = true; }

private:
  VyrPrtModel* _model;
  int _count;
  bool _finished = false;
};

}  // namespace

// Names must match exactly; an unknown one changes nothing and answers false. SVGBudget copies the
// limits when constructed, so a later change here does not reach it.
bool VyrSetSVGLimit(VyrSVGLimits& ioLimits, std::string_view iName, std::uint64_t iValue) {
  for (const BudgetRow& row : kBudgets) {
    if (row.name != iName) continue;
    ioLimits.*row.limit = iValue;
    return true;
  }
  // Limits of images, profiles and style sheets, not budgets of the
  // document: past them the rest of the document is still read.
  static constexpr std::pair<std::string_view, std::uint64_t VyrSVGLimits::*> kResourceLimits[] = {
      {"image-pixels", &VyrSVGLimits::maxImagePixels},
      {"image-work", &VyrSVGLimits::maxImageWork},
      {"color-profiles", &VyrSVGLimits::maxColorProfiles},
      {"theme-work", &VyrSVGLimits::maxThemeWork},
      {"style-bytes", &VyrSVGLimits::maxStyleSheetBytes},
      {"style-rules", &VyrSVGLimits::maxStyleRules},
      {"selector-bytes", &VyrSVGLimits::maxSelectorBytes},
      {"style-match-steps", &VyrSVGLimits::maxStyleMatchSteps},
  };
  for (const auto& [name, limit] : kResourceLimits) {
    if (name != iName) continue;
    ioLimits.*limit = iValue;
    return true;
  }
  return false;
}

bool SVGBudget::ChargeOrRefuse(SVGBudgetKind iKind, std::uint64_t iCount) {
  // A refused charge is not added, so the counters never pass their limits;
  // a budget once past refuses everything after.
  if (_reported & Bit(iKind)) return false;
  std::uint64_t* pUsed = Counter(iKind);
  // Comparing with what is left, rather than adding first, cannot overflow. With limit 10 and 8
  // used, a charge of 3 is refused and the counter stays at 8; a later charge of 1 is refused too.
  if (!pUsed || iCount > Remaining(iKind)) return Exceed(iKind);
  *pUsed += iCount;
  return true;
}

std::uint64_t SVGBudget::Remaining(SVGBudgetKind iKind) const {
  const std::uint64_t* pUsed = Counter(iKind);
  std::uint64_t limit = LimitOf(iKind);
  // Testing before subtracting keeps the unsigned result from wrapping; a measured kind has no
  // counter and gives 0.
  return pUsed && *pUsed < limit ? limit - *pUsed : 0;
}

// Picks by the order of the kinds, not of time: if depth was passed before elements, elements is
// still the one named.
std::string SVGBudget::ExceededText() const {
  for (unsigned kind = 0; kind < std::size(kBudgets); ++kind) {
    if (!(_reported & (1u << kind))) continue;
    const BudgetRow& row = kBudgets[kind];
    return "the limit " + std::string(row.name) + " (" + std::to_string(limits.*row.limit) + ") was reached";
  }
  return {};
}

// Always answers false so callers can return it directly. Charge looks only at its own kind's bit,
// so other kinds can still be charged afterwards; stopping everything relies on callers asking
// Exhausted.
bool SVGBudget::Exceed(SVGBudgetKind iKind) {
  if (!(_reported & Bit(iKind))) VYR_REPORT(RowOf(iKind).check);
  _reported |= Bit(iKind);
  _exhausted = true;
  return false;
}

bool SVGChargeElement(SVGParserContext& ioContext) { return ioContext.budget->Charge(SVGBudgetKind::Elements, 1); }

bool SVGChargePathSegments(SVGParserContext& ioContext, std::uint64_t iCount) {
  return ioContext.budget->Charge(SVGBudgetKind::PathSegments, iCount);
}

bool SVGChargePathStorage(SVGParserContext& ioContext, const VyrPrtPathElt* ipPath) {
  return !ipPath || ioContext.budget->Charge(SVGBudgetKind::ModelBytes, ipPath->GetSegmentStorageBytes());
}

std::uint64_t SVGRemainingModelBytes(const SVGParserContext& iContext) {
  return iContext.budget->Remaining(SVGBudgetKind::ModelBytes);
}

bool SVGChargeReferences(SVGParserContext& ioContext, std::uint64_t iCount) {
  return ioContext.budget->Charge(SVGBudgetKind::References, iCount);
}

std::uint64_t SVGRemainingReferences(const SVGParserContext& iContext) {
  return iContext.budget->Remaining(SVGBudgetKind::References);
}

bool SVGChargeTransformSteps(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt* ipElement) {
  if (!ipElement) return true;
  std::uint64_t steps = ipElement->GetTransformAttributes().GetSteps().size();
  // An element without steps passes even when the model bytes are already spent.
  return steps == 0 || ioContext.budget->Charge(SVGBudgetKind::ModelBytes, steps * sizeof(VyrPrtTransformStep));
}

bool SVGAllowsNesting(SVGParserContext& ioContext, int iDepth) {
  // A negative depth counts as 0; cast directly it would become a huge value and exhaust the
  // budget.
  return ioContext.budget->Allows(SVGBudgetKind::Nesting, iDepth < 0 ? 0 : static_cast<std::uint64_t>(iDepth));
}

bool SVGAllowsAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement) {
  // Counted in place: a map of the attributes would cost an allocation per element.
  std::int32_t count = 0;
  // No element, or a failed count, passes without marking the budget.
  if (!ispElement || ispElement->getAttributeCount(count) < 0) return true;
  return ioContext.budget->Allows(SVGBudgetKind::Attributes, count < 0 ? 0 : static_cast<std::uint64_t>(count));
}

bool SVGBudgetExhausted(const SVGParserContext& iContext) { return iContext.budget->Exhausted(); }

int SVGParseRootWithinBudget(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtModel* iprModel) {
  if (SVGBudgetExhausted(ioContext) || !SVGAllowsAttributes(ioContext, ispXMLElement)) return -1;
  if (!VYR_CHECK(iprModel)) return -1;
  // Must follow the null check, since the constructor reads the model's root count.
  UnfinishedRoots unfinished(iprModel);
  int result = SVGParseDocumentRoot(ioContext, ispXMLElement, iprModel);
  // Reached on any normal return, so a root stays in the model even when the result is negative.
  unfinished.Finish();
  return result;
}

SVGModelMemoryWatch::SVGModelMemoryWatch(SVGBudget& ioBudget)
    : _budget(ioBudget), _pPrevious(VyrPrtEltFactory::SetObserver(this)) {}

// Watches that overlap on a thread must end in reverse order of creation, or the wrong observer is
// put back.
SVGModelMemoryWatch::~SVGModelMemoryWatch() { VyrPrtEltFactory::SetObserver(_pPrevious); }

bool SVGModelMemoryWatch::BeforeCreate(const VyrMetaObject& iMeta, std::size_t iBytes) {
  // A refusal by the earlier observer charges nothing here.
  if (_pPrevious && !_pPrevious->BeforeCreate(iMeta, iBytes)) return false;
  return _budget.Charge(SVGBudgetKind::ModelBytes, iBytes);
}
