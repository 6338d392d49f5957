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

  /// The Assign of a kind that keeps its own values in one record, _values:
  /// the base's part, then the record.
  template <class Elt>
  static bool AssignWithValues(Elt& ioElt, const VyrPrtGraphicPrimitiveElt& iOther) {
    if (!ioElt.VyrPrtFilterBaseElt::Assign(iOther)) return false;
    ioElt._values = static_cast<const Elt&>(iOther)._values;
    return true;
  }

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
  void GetFloodColorFilters(float& oRed, float& oGreen, float& oBlue) const {
    oRed = _red, oGreen = _green, oBlue = _blue;
  }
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
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  void SetType(int iType) { _values.type = iType; }
  int GetType() const { return _values.type; }
  void SetValues(const VyrUnicodeString& iValues) { _values.text = iValues; }
  const VyrUnicodeString& GetValues() const { return _values.text; }

private:
  friend class VyrPrtFilterBaseElt;
  struct {
    int type = 0;
    VyrUnicodeString text;
  } _values;
};

/// A Gaussian blur with its standard deviation along x and y (default 0, 0).
class VyrPrtFilterGaussianBlurElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterGaussianBlurElt)
public:
  VyrPrtFilterGaussianBlurElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  void SetStdDeviation(double iX, double iY) { _values.x = iX, _values.y = iY; }
  double GetStdDeviationX() const { return _values.x; }
  double GetStdDeviationY() const { return _values.y; }
  VyrPrtFilterColorAttribute& ColorAttribute() { return _values.colour; }
  const VyrPrtFilterColorAttribute& ColorAttribute() const { return _values.colour; }

private:
  friend class VyrPrtFilterBaseElt;
  struct {
    double x = 0.0, y = 0.0;
    VyrPrtFilterColorAttribute colour;
  } _values;
};

/// A shift of the input by dx and dy (default 0, 0).
class VyrPrtFilterOffsetElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterOffsetElt)
public:
  VyrPrtFilterOffsetElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  void SetDx(double iDx) { _values.dx = iDx; }
  double GetDx() const { return _values.dx; }
  void SetDy(double iDy) { _values.dy = iDy; }
  double GetDy() const { return _values.dy; }
  VyrPrtFilterColorAttribute& ColorAttribute() { return _values.colour; }
  const VyrPrtFilterColorAttribute& ColorAttribute() const { return _values.colour; }

private:
  friend class VyrPrtFilterBaseElt;
  struct {
    double dx = 0.0, dy = 0.0;
    VyrPrtFilterColorAttribute colour;
  } _values;
};

/// The inputs of its merge-node children composited over one another, in
/// order.
class VyrPrtFilterMergeElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterMergeElt)
public:
  /// The most nodes a merge takes (each paints the whole filter region);
  /// readers and renderers leave out the rest.
  static constexpr std::size_t kMaxNodes = 64;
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
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  void SetIn2(const VyrUnicodeString& iIn2) { _values.in2 = iIn2; }
  const VyrUnicodeString& GetIn2() const { return _values.in2; }
  void SetMode(int iMode) { _values.mode = iMode; }
  int GetMode() const { return _values.mode; }

private:
  friend class VyrPrtFilterBaseElt;
  struct {
    VyrUnicodeString in2;
    int mode = kModeNormal;
  } _values;
};

/// An image as a filter input: the bitmap element holding its pixels (null
/// until an image is loaded) and the reference it was named by.
class VyrPrtFilterImageElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterImageElt)
public:
  VyrPrtFilterImageElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  void SetImg(VyrPrtGraphicPrimitiveElt* ipBitmap) { _values.sImage = VyrSmartPtr(ipBitmap); }
  VyrPrtGraphicPrimitiveElt* GetImg() const { return _values.sImage.Get(); }
  void SetHref(const VyrUnicodeString& iHref) { _values.href = iHref; }
  const VyrUnicodeString& GetHref() const { return _values.href; }

private:
  friend class VyrPrtFilterBaseElt;
  struct {
    VyrSmartPtr<VyrPrtGraphicPrimitiveElt> sImage;
    VyrUnicodeString href;
  } _values;
};

/// A flood of one colour and opacity over the subregion.
class VyrPrtFilterFloodElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterFloodElt)
public:
  VyrPrtFilterFloodElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  VyrPrtFilterEffectPropertiesAttribute& EffectProperties() { return _values; }
  const VyrPrtFilterEffectPropertiesAttribute& EffectProperties() const { return _values; }

private:
  friend class VyrPrtFilterBaseElt;
  VyrPrtFilterEffectPropertiesAttribute _values;
};

/// An erosion (the default) or dilation of the input by a radius along x
/// and y (default 0, 0; negative radii are kept).
class VyrPrtFilterMorphologyElt : public VyrPrtFilterBaseElt {
  VYR_DECLARE_CLASS(VyrPrtFilterMorphologyElt)
public:
  VyrPrtFilterMorphologyElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override { return AssignWithValues(*this, iOther); }

  void SetErode(bool iErode) { _values.erode = iErode; }
  bool GetErode() const { return _values.erode; }
  void SetRadius(double iX, double iY) { _values.x = iX, _values.y = iY; }
  double GetRadiusX() const { return _values.x; }
  double GetRadiusY() const { return _values.y; }

private:
  friend class VyrPrtFilterBaseElt;
  struct {
    bool erode = true;
    double x = 0.0, y = 0.0;
  } _values;
};
