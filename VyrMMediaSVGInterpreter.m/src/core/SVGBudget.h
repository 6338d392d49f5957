#pragma once
// The budgets of one Interpret call, shared by the parser contexts of every
// `svg` root, and the steps that charge them.

#include <cstdint>
#include <memory>

#include "VyrMMediaSVGInterpreter.h"
#include "dom/VyrIDOM.h"
#include "model/VyrPrintModel.h"

struct SVGParserContext;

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

  /// Adds iCount to a counted budget; false once it is past its limit.
  bool Charge(SVGBudgetKind iKind, std::uint64_t iCount);
  /// Measures iValue against a budget's limit; false past it.
  bool Allows(SVGBudgetKind iKind, std::uint64_t iValue);
  /// What a counted budget has left (0 once spent).
  std::uint64_t Remaining(SVGBudgetKind iKind) const;
  bool Exhausted() const { return _exhausted; }

private:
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
