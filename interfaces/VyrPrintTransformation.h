#pragma once
// Transformation sets a host hands to the interpreter before Interpret.

#include "core/VyrObject.h"
#include "dom/VyrIDOM.h"

/// Base of every transformation set the host can pass to an interpreter.
class VyrPrintTransformation : public VyrBaseUnknown {
  VYR_DECLARE_CLASS(VyrPrintTransformation)
public:
  ~VyrPrintTransformation() override = default;
};

/// A theme transformation set for SVG documents: selectors pick elements and
/// modifiers rewrite them. Transform rewrites the document below the root.
class VyrPrintSVGTransformation : public VyrPrintTransformation {
  VYR_DECLARE_CLASS(VyrPrintSVGTransformation)
public:
  /// Rewrites the subtree of ispRoot; answers 0 on success.
  virtual HRESULT Transform(const VyrIDOMElement_var& ispRoot);
};
