#pragma once
// Filter primitives: the effects a filter chain applies, in document order,
// each with its subregion, its inputs and its own parameters as read.

#include "VyrPrtGraphicPrimitiveElt.h"

/// The base of every filter primitive and of a merge node: the subregion
/// (origin and size; a size of -1 means none was given) and the name of the
/// result. Merge elements hold their nodes as children.
class VyrPrtFilterBaseElt : public VyrPrtNodeTreeElt {
  VYR_DECLARE_CLASS(VyrPrtFilterBaseElt)
public:
  static constexpr double kNoSize = -1.0;

  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetOrigin(const VyrMathPoint2D& iOrigin) { _origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _origin; }
  void SetWidth(double iWidth) { _width = iWidth; }
  double GetWidth() const { return _width; }
  void SetHeight(double iHeight) { _height = iHeight; }
  double GetHeight() const { return _height; }
  void SetResult(const VyrUnicodeString& iResult) { _result = iResult; }
  const VyrUnicodeString& GetResult() const { return _result; }
  /// The first input ("in"); empty means the previous result.
  void SetIn(const VyrUnicodeString& iIn) { _in = iIn; }
  const VyrUnicodeString& GetIn() const { return _in; }

protected:
  VyrPrtFilterBaseElt() = default;

private:
  VyrMathPoint2D _origin;
  double _width = kNoSize;
  double _height = kNoSize;
  VyrUnicodeString _result;
  VyrUnicodeString _in;
};

/// The colour space a primitive works in, as the attribute text.
class VyrPrtFilterColorAttribute {
public:
  void SetColorInterpolationFilters(const VyrUnicodeString& iText) { _colorInterpolationFilters = iText; }
  const VyrUnicodeString& GetColorInterpolationFilters() const { return _colorInterpolationFilters; }
  bool operator==(const VyrPrtFilterColorAttribute&) const = default;

private:
  VyrUnicodeString _colorInterpolationFilters;
};

/// The flood properties: opacity (not clamped, default 1) and colour as
/// red, green and blue from 0 to 1 (default black).
class VyrPrtFilterEffectPropertiesAttribute {
public:
  void SetFloodOpacity(double iOpacity) { _floodOpacity = iOpacity; }
  double GetFloodOpacity() const { return _floodOpacity; }
  void SetFloodColorFilters(float iRed, float iGreen, float iBlue) { _red = iRed, _green = iGreen, _blue = iBlue; }
  void GetFloodColorFilters(float& oRed, float& oGreen, float& oBlue) const { oRed = _red, oGreen = _green, oBlue = _blue; }
  bool operator==(const VyrPrtFilterEffectPropertiesAttribute&) const = default;

private:
  double _floodOpacity = 1.0;
  float _red = 0.0f, _green = 0.0f, _blue = 0.0f;
};

/// A colour matrix: its kind (a VyrSVGColorMatrixType) and its values as
/// written.
class VyrPrtFilterColorMatrixElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterColorMatrixElt)
public:
  VyrPrtFilterColorMatrixElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetType(int iType) { _type = iType; }
  int GetType() const { return _type; }
  void SetValues(const VyrUnicodeString& iValues) { _values = iValues; }
  const VyrUnicodeString& GetValues() const { return _values; }

private:
  int _type = 0;
  VyrUnicodeString _values;
};

/// A Gaussian blur with its standard deviation along x and y (default 0, 0).
class VyrPrtFilterGaussianBlurElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterGaussianBlurElt)
public:
  VyrPrtFilterGaussianBlurElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetStdDeviation(double iX, double iY) { _deviationX = iX, _deviationY = iY; }
  double GetStdDeviationX() const { return _deviationX; }
  double GetStdDeviationY() const { return _deviationY; }
  VyrPrtFilterColorAttribute& ColorAttribute() { return _colour; }
  const VyrPrtFilterColorAttribute& ColorAttribute() const { return _colour; }

private:
  double _deviationX = 0.0, _deviationY = 0.0;
  VyrPrtFilterColorAttribute _colour;
};

/// A shift of the input by dx and dy (default 0, 0).
class VyrPrtFilterOffsetElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterOffsetElt)
public:
  VyrPrtFilterOffsetElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetDx(double iDx) { _dx = iDx; }
  double GetDx() const { return _dx; }
  void SetDy(double iDy) { _dy = iDy; }
  double GetDy() const { return _dy; }
  VyrPrtFilterColorAttribute& ColorAttribute() { return _colour; }
  const VyrPrtFilterColorAttribute& ColorAttribute() const { return _colour; }

private:
  double _dx = 0.0, _dy = 0.0;
  VyrPrtFilterColorAttribute _colour;
};

/// The inputs of its merge-node children composited over one another, in
/// order.
class VyrPrtFilterMergeElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterMergeElt)
public:
  VyrPrtFilterMergeElt() = default;
};

/// One input of a merge.
class VyrPrtFilterMergeNodeElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterMergeNodeElt)
public:
  VyrPrtFilterMergeNodeElt() = default;
};

/// Two inputs blended by a mode code: 3 normal, 13 multiply, 14 screen,
/// 16 darken, 17 lighten (default 3).
class VyrPrtFilterBlendElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterBlendElt)
public:
  static constexpr int kModeNormal = 3, kModeMultiply = 13, kModeScreen = 14, kModeDarken = 16, kModeLighten = 17;

  VyrPrtFilterBlendElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetIn2(const VyrUnicodeString& iIn2) { _in2 = iIn2; }
  const VyrUnicodeString& GetIn2() const { return _in2; }
  void SetMode(int iMode) { _mode = iMode; }
  int GetMode() const { return _mode; }

private:
  VyrUnicodeString _in2;
  int _mode = kModeNormal;
};

/// An image as a filter input: the bitmap element holding its pixels (null
/// until an image is loaded) and the reference it was named by.
class VyrPrtFilterImageElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterImageElt)
public:
  VyrPrtFilterImageElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetImg(VyrPrtGraphicPrimitiveElt* ipBitmap) { _sImage = VyrSmartPtr(ipBitmap); }
  VyrPrtGraphicPrimitiveElt* GetImg() const { return _sImage.Get(); }
  void SetHref(const VyrUnicodeString& iHref) { _href = iHref; }
  const VyrUnicodeString& GetHref() const { return _href; }

private:
  VyrSmartPtr<VyrPrtGraphicPrimitiveElt> _sImage;
  VyrUnicodeString _href;
};

/// A flood of one colour and opacity over the subregion.
class VyrPrtFilterFloodElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterFloodElt)
public:
  VyrPrtFilterFloodElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  VyrPrtFilterEffectPropertiesAttribute& EffectProperties() { return _properties; }
  const VyrPrtFilterEffectPropertiesAttribute& EffectProperties() const { return _properties; }

private:
  VyrPrtFilterEffectPropertiesAttribute _properties;
};

/// An erosion (the default) or dilation of the input by a radius along x
/// and y (default 0, 0; negative radii are kept).
class VyrPrtFilterMorphologyElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterMorphologyElt)
public:
  VyrPrtFilterMorphologyElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetErode(bool iErode) { _erode = iErode; }
  bool GetErode() const { return _erode; }
  void SetRadius(double iX, double iY) { _radiusX = iX, _radiusY = iY; }
  double GetRadiusX() const { return _radiusX; }
  double GetRadiusY() const { return _radiusY; }

private:
  bool _erode = true;
  double _radiusX = 0.0, _radiusY = 0.0;
};
