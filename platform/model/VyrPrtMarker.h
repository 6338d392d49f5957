#pragma once
// The content of a marker definition.

#include "VyrPrtContainers.h"

/// A marker's content: a symbol whose transform maps the marker's viewBox
/// and reference point onto a vertex, plus how each placed copy turns and
/// grows. Defaults: a fixed angle of 0 and sizes in stroke widths.
class VyrPrtMarkerElt : public VyrPrtSymbolElt {
  VYR_DECLARE_CLASS(VyrPrtMarkerElt)
public:
  VyrPrtMarkerElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// True: each copy turns with the direction of the outline at its vertex.
  void SetOrientAuto(bool iAuto) { _orientAuto = iAuto; }
  bool GetOrientAuto() const { return _orientAuto; }
  /// The fixed turn, degrees clockwise on the page, used without auto.
  void SetOrientAngle(double iDegrees) { _orientAngle = iDegrees; }
  double GetOrientAngle() const { return _orientAngle; }
  /// True: each copy is scaled by the stroke width of the shape it marks.
  void SetStrokeWidthUnits(bool iStrokeWidth) { _strokeWidthUnits = iStrokeWidth; }
  bool GetStrokeWidthUnits() const { return _strokeWidthUnits; }

private:
  double _orientAngle = 0.0;
  bool _orientAuto = false;
  bool _strokeWidthUnits = true;
};
