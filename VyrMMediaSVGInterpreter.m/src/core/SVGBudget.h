#pragma once
// The budgets of one Interpret call, shared by the parser contexts of every
// `svg` root, and the steps that charge them.

#include <cstdint>
#include <memory>

#include "VyrMMediaSVGInterpreter.h"
#include "dom/VyrIDOM.h"
#include "model/VyrPrintModel.h"

struct SVGParserContext;
struct SVGDocumentResources;

/// The budgets of a document: four counted (elements, references, path
/// segments, model bytes) and two measured at each element (depth, attributes).
enum class SVGBudgetKind : unsigned { Elements, References, Nesting, PathSegments, ModelBytes, Attributes };

/// What one Interpret call has spent of its limits. Once any budget is past
/// the record is exhausted: the dispatch makes nothing more, further roots
/// are skipped and Interpret answers E_BOUNDS. Each budget reports its
/// failed check once, however often it is hit.
struct SVGBudget {
  explicit SVGBudget(const VyrSVGLimits& iLimits = {}) : limits(iLimits) {}

  VyrSVGLimits limits;
  std::uint64_t elementsMade = 0;
  std::uint64_t referencedElements = 0;
  std::uint64_t pathSegments = 0;
  std::uint64_t modelBytes = 0;
  /// Set when a pass over the DOM stopped at its limit: the document is
  /// still interpreted, and Interpret answers E_BOUNDS.
  bool passCutShort = false;
  /// The images and profiles read for the document (images/SVGDocumentResources.h).
  std::shared_ptr<SVGDocumentResources> resources;

  /// Adds iCount to a counted budget; false once it is past its limit.
  /// Inline: an element, its storage and its segments are charged on every
  /// element made, and a charge within the limit is a compare and an add.
  bool Charge(SVGBudgetKind iKind, std::uint64_t iCount) {
    std::uint64_t* pUsed = Counter(iKind);
    if (pUsed && !(_reported & Bit(iKind)) && *pUsed <= LimitOf(iKind) && iCount <= LimitOf(iKind) - *pUsed) {
      *pUsed += iCount;
      return true;
    }
    return ChargeOrRefuse(iKind, iCount);
  }
  /// Measures iValue against a budget's limit; false past it.
  bool Allows(SVGBudgetKind iKind, std::uint64_t iValue) { return iValue <= LimitOf(iKind) || Exceed(iKind); }
  /// What a counted budget has left (0 once spent).
  std::uint64_t Remaining(SVGBudgetKind iKind) const;
  bool Exhausted() const { return _exhausted; }
  /// The first budget past, in words ("the limit elements (1000000) was
  /// reached"); empty when none is.
  std::string ExceededText() const;

private:
  /// The counter of a counted budget; null for a measured one.
  std::uint64_t* Counter(SVGBudgetKind iKind) {
    switch (iKind) {
      case SVGBudgetKind::Elements: return &elementsMade;
      case SVGBudgetKind::References: return &referencedElements;
      case SVGBudgetKind::PathSegments: return &pathSegments;
      case SVGBudgetKind::ModelBytes: return &modelBytes;
      case SVGBudgetKind::Nesting:
      case SVGBudgetKind::Attributes: break;
    }
    return nullptr;
  }
  const std::uint64_t* Counter(SVGBudgetKind iKind) const { return const_cast<SVGBudget*>(this)->Counter(iKind); }
  std::uint64_t LimitOf(SVGBudgetKind iKind) const {
    switch (iKind) {
      case SVGBudgetKind::Elements: return limits.maxElements;
      case SVGBudgetKind::References: return limits.maxReferencedElements;
      case SVGBudgetKind::Nesting: return limits.maxNestingDepth;
      case SVGBudgetKind::PathSegments: return limits.maxPathSegments;
      case SVGBudgetKind::ModelBytes: return limits.maxModelBytes;
      case SVGBudgetKind::Attributes: return limits.maxAttributesPerElement;
    }
    return 0;
  }
  static unsigned Bit(SVGBudgetKind iKind) { return 1u << static_cast<unsigned>(iKind); }
  /// The charge Charge does not settle inline: a budget already past, one
  /// the charge would pass, or a measured budget (never charged: refused).
  bool ChargeOrRefuse(SVGBudgetKind iKind, std::uint64_t iCount);
  bool Exceed(SVGBudgetKind iKind);

  bool _exhausted = false;
  unsigned _reported = 0;  // one bit per budget whose check was reported
};

/// Charges one model element made for the document. The dispatch calls it
/// for the elements it makes; every handler that makes its own (definition
/// containers, symbols) calls it before the factory. False past the
/// budget: the caller makes nothing.
bool SVGChargeElement(SVGParserContext& ioContext);
/// Charges the segments of one path. False past the budget.
bool SVGChargePathSegments(SVGParserContext& ioContext, std::uint64_t iCount);
/// Charges the storage of a complete path's segments to the model bytes.
/// False past the budget.
bool SVGChargePathStorage(SVGParserContext& ioContext, const VyrPrtPathElt* ipPath);
/// Model bytes the document may still take.
std::uint64_t SVGRemainingModelBytes(const SVGParserContext& iContext);
/// Charges the elements one reference hands out. False past the budget.
bool SVGChargeReferences(SVGParserContext& ioContext, std::uint64_t iCount);
/// Elements references may still hand out.
std::uint64_t SVGRemainingReferences(const SVGParserContext& iContext);
/// Charges the storage of an element's transform steps to the model bytes.
bool SVGChargeTransformSteps(SVGParserContext& ioContext, const VyrPrtGraphicPrimitiveElt* ipElement);
/// True while the nesting depth is within its limit.
bool SVGAllowsNesting(SVGParserContext& ioContext, int iDepth);
/// True while the element's attribute count is within its limit.
bool SVGAllowsAttributes(SVGParserContext& ioContext, const VyrIDOMElement_var& ispElement);
/// True once a budget of the document is past: nothing more is made.
bool SVGBudgetExhausted(const SVGParserContext& iContext);

/// Runs the document root parse of one root inside the context's budget:
/// nothing is made once the budget is exhausted or when the root carries
/// too many attributes. A root left half-built by an allocation failure
/// (an exception passing through) is taken out of the model again.
/// Answers the root parse's result, -1 when skipped.
int SVGParseRootWithinBudget(SVGParserContext& ioContext, const VyrIDOMElement_var& ispXMLElement,
                             VyrPrtModel* iprModel);

/// For as long as it lives, charges the storage of every element the
/// factory makes on this thread to the budget's model bytes
/// and refuses them once that budget is past. The observer it replaces
/// is asked first and put back at the end.
class SVGModelMemoryWatch : public VyrPrtEltFactoryObserver {
public:
  explicit SVGModelMemoryWatch(SVGBudget& ioBudget);
  ~SVGModelMemoryWatch() override;
  SVGModelMemoryWatch(const SVGModelMemoryWatch&) = delete;
  SVGModelMemoryWatch& operator=(const SVGModelMemoryWatch&) = delete;

  bool BeforeCreate(const VyrMetaObject& iMeta, std::size_t iBytes) override;

private:
  SVGBudget& _budget;
  VyrPrtEltFactoryObserver* _pPrevious;
};
