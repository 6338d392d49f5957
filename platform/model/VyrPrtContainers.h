#pragma once
// Container elements: the root image, groups, definition containers,
// symbols, switches and closed-figure regions.

#include <memory>

#include "VyrPrtColourTable.h"
#include "VyrPrtGraphicPrimitiveElt.h"

/// The root of one drawing: its children, its colour table (held by
/// reference) and its placement on the page. Defaults: size (0, 0), units
/// 0, origin (0, 0), identity matrix, no colour table.
class VyrPrtImageElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtImageElt)
public:
  VyrPrtImageElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetColorTable(VyrPrtColourTable* ipTable) { _sColorTable = VyrSmartPtr(ipTable); }
  VyrPrtColourTable* GetColorTable() const { return _sColorTable.Get(); }
  void SetSize(const VyrMathVector2D& iSize) { _size = iSize; }
  const VyrMathVector2D& GetSize() const { return _size; }
  void SetUnits(int iUnits) { _units = iUnits; }
  int GetUnits() const { return _units; }
  void SetOrigin(const VyrMathPoint2D& iOrigin) { _origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _origin; }
  void SetMatrix(const VyrMath2x2Matrix& iMatrix) { _matrix = iMatrix; }
  const VyrMath2x2Matrix& GetMatrix() const { return _matrix; }

private:
  VyrSmartPtr<VyrPrtColourTable> _sColorTable;
  VyrMathVector2D _size;
  int _units = 0;
  VyrMathPoint2D _origin;
  VyrMath2x2Matrix _matrix;
};

/// A group of elements sharing paint, blending and an optional link.
class VyrPrtGroupElt : public VyrPrtNodeTreeElt, public VyrPrtPaintAttributes {
  VYR_DECLARE_CLASS(VyrPrtGroupElt)
public:
  VyrPrtGroupElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetGroupAttributes(const VyrPrtGroupAttributes& iAttributes);
  const VyrPrtGroupAttributes& GetGroupAttributes() const;

private:
  // Out of line: few groups carry a link.
  std::unique_ptr<VyrPrtGroupAttributes> _pGroupAttributes;
};

/// A definition container: holds defined elements out of the drawn tree,
/// with the paint and text attributes in force where they were defined.
class VyrPrtDefsElt : public VyrPrtNodeTreeElt, public VyrPrtPaintAttributes {
  VYR_DECLARE_CLASS(VyrPrtDefsElt)
public:
  VyrPrtDefsElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetTextAttributes(const VyrPrtTextAttributes& iText) { _text = iText; }
  const VyrPrtTextAttributes& GetTextAttributes() const { return _text; }

private:
  VyrPrtTextAttributes _text;
};

/// Reusable content (a symbol or a marker's content) with the origin and
/// size of its view box; defaults (0, 0) and (0, 0).
class VyrPrtSymbolElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtSymbolElt)
public:
  VyrPrtSymbolElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetOrigin(const VyrMathPoint2D& iOrigin) { _origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _origin; }
  void SetSize(const VyrMathVector2D& iSize) { _size = iSize; }
  const VyrMathVector2D& GetSize() const { return _size; }

private:
  VyrMathPoint2D _origin;
  VyrMathVector2D _size;
};

/// Holds the one child chosen by conditional processing.
class VyrPrtSwitchElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtSwitchElt)
public:
  VyrPrtSwitchElt() = default;
};

/// A region made of closed figures, kept as children.
class VyrPrtClosedFigureRegionElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtClosedFigureRegionElt)
public:
  VyrPrtClosedFigureRegionElt() = default;
};
