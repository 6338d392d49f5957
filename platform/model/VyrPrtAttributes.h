#pragma once
// Value bundles copied into print-model elements: stroke, fill, text,
// transform, blending and group attributes.
//
// Default-constructed bundles hold the host defaults, which match the SVG
// initial values (black fill with the non-zero rule, solid 1-unit stroke
// with butt caps and miter joins, opaque). The kUnset... constants are the
// distinct values that mark a field as "nothing given"; the parser writes
// them into the bundles of definition containers and later completes the
// fields that still hold them.

#include <cstdint>
#include <vector>

#include "../core/VyrUnicodeString.h"
#include "../math/VyrMath.h"
#include "VyrPrintGradient.h"
#include "VyrPrtInlineList.h"

class VyrPixelImage;
class VyrFont;

/// The gradient carried by a stroke or fill bundle: a print gradient shared
/// by the copies of the bundle (one pointer, so bundles stay small) and
/// copied only when one of them changes it. Null until a gradient type is
/// set. Records compare by the gradients' values.
class VyrPrtGradientRecord {
public:
  /// The gradient, or null.
  const VyrPrintGradient* Get() const { return _sGradient.Get(); }
  /// The gradient to change, copied first when another record shares it;
  /// null when there is none.
  VyrPrintGradient* Edit();
  /// Holds iGradient from now on (shared, not copied).
  void Set(const VyrSmartPtr<VyrPrintGradient>& iGradient) { _sGradient = iGradient; }
  /// Keeps a gradient of the type (1 linear, 2 radial), making an empty
  /// one when the held gradient is of another kind; other types hold none.
  void MatchType(int iType);

  bool operator==(const VyrPrtGradientRecord& iOther) const;

private:
  VyrSmartPtr<VyrPrintGradient> _sGradient;
};

/// A stroke or fill opacity byte that may be unset (a definition's, to be
/// completed where it is used). Factors applied to an unset opacity wait,
/// in order, and are applied to the opacity it is completed with, so the
/// result is the one the same factors give outside definitions.
class VyrPrtOpacity {
public:
  /// The byte of x: its integer part after adding 0.5, kept to 0..255.
  static unsigned char RoundToByte(double iValue);

  /// An unset opacity reads as iUnsetByte; use IsUnset to tell it apart.
  unsigned char Get(unsigned char iUnsetByte) const { return _unset ? iUnsetByte : _byte; }
  void Set(unsigned char iByte);
  void SetUnset();
  bool IsUnset() const { return _unset; }
  /// The byte of opacity x factor, or the factor kept until completion.
  void Multiply(double iFactor);
  /// An unset opacity takes iFrom: its byte, or, when iFrom is unset too,
  /// iFrom's waiting factors ahead of its own.
  void Complete(const VyrPrtOpacity& iFrom);

  bool operator==(const VyrPrtOpacity&) const = default;

private:
  unsigned char _byte = 255;
  bool _unset = false;
  // Factors rarely pile up beyond two (nested opacities in a definition).
  VyrPrtInlineList<double, 2> _waitingFactors;
};

/// How a stroke is drawn: colour, opacity, dashes, width, caps and joins.
class VyrPrtStrokeAttributes {
public:
  static constexpr std::uint32_t kUnsetColorIndex = 10000;
  /// What an unset opacity reads as; 200 is a real opacity too, so only
  /// StrokeOpacity().IsUnset() tells an unset one.
  static constexpr unsigned char kUnsetOpacity = 200;
  static constexpr int kUnsetType = 15;
  static constexpr double kUnsetWidth = -1.0;
  static constexpr int kUnsetStyle = 1;
  static constexpr int kUnsetCap = 1;
  static constexpr int kUnsetJoin = 1;

  static constexpr int kTypeSolid = 0;
  static constexpr int kTypeDashed = 7;
  static constexpr int kCapButt = 10, kCapSquare = 11, kCapRound = 12;
  static constexpr int kJoinMiter = 13, kJoinRound = 14, kJoinBevel = 15;
  static constexpr int kModeColor = 0, kModePattern = 2, kModeGradient = 3;

  void SetStrokeColorIndex(std::uint32_t iIndex) { _colorIndex = iIndex; }
  std::uint32_t GetStrokeColorIndex() const { return _colorIndex; }  ///< default 0 (black)
  void SetStrokeOpacity(unsigned char iOpacity) { _opacity.Set(iOpacity); }
  unsigned char GetStrokeOpacity() const { return _opacity.Get(kUnsetOpacity); }  ///< default 255
  /// The opacity with its unset state and the factors waiting on it.
  VyrPrtOpacity& StrokeOpacity() { return _opacity; }
  const VyrPrtOpacity& StrokeOpacity() const { return _opacity; }
  void SetStrokeType(int iType) { _type = iType; }
  int GetStrokeType() const { return _type; }  ///< default kTypeSolid
  /// Dash lengths: up to four are kept in the bundle itself.
  using DashPattern = VyrPrtInlineList<float, 4>;
  /// Copies iCount dash lengths; a null array gives an empty pattern.
  void SetStrokeTypePattern(const float* ipaPattern, unsigned char iCount);
  const DashPattern& GetStrokeTypePattern() const { return _typePattern; }
  unsigned char GetStrokeTypePatternCount() const { return static_cast<unsigned char>(_typePattern.size()); }
  void SetStrokeWidth(double iWidth) { _width = iWidth; }
  double GetStrokeWidth() const { return _width; }  ///< default 1.0
  void SetStrokeStyle(int iStyle) { _style = iStyle; }
  int GetStrokeStyle() const { return _style; }  ///< default 0
  void SetStrokeCap(int iCap) { _cap = iCap; }
  int GetStrokeCap() const { return _cap; }  ///< default kCapButt
  void SetStrokeJoin(int iJoin) { _join = iJoin; }
  int GetStrokeJoin() const { return _join; }  ///< default kJoinMiter
  void SetStrokeMode(int iMode) { _mode = iMode; }
  int GetStrokeMode() const { return _mode; }  ///< default kModeColor
  /// 0 none (default), 1 linear, 2 radial; the record then holds a
  /// gradient of that kind (the one it held when of the same kind).
  void SetGradientType(int iType) {
    _gradientType = iType;
    _gradient.MatchType(iType);
  }
  int GetGradientType() const { return _gradientType; }
  VyrPrtGradientRecord& GetGradient() { return _gradient; }
  const VyrPrtGradientRecord& GetGradient() const { return _gradient; }

  bool operator==(const VyrPrtStrokeAttributes&) const = default;

private:
  std::uint32_t _colorIndex = 0;
  VyrPrtOpacity _opacity;
  int _type = kTypeSolid;
  DashPattern _typePattern;
  double _width = 1.0;
  int _style = 0;
  int _cap = kCapButt;
  int _join = kJoinMiter;
  int _mode = kModeColor;
  int _gradientType = 0;
  VyrPrtGradientRecord _gradient;
};

/// How a region is filled: style, rule, colour, opacity, gradient or
/// pattern image.
class VyrPrtFillAttributes {
public:
  static constexpr int kStyleColor = 0, kStylePattern = 2, kStyleGradient = 3;
  static constexpr int kRuleNonZero = 0, kRuleEvenOdd = 1;

  static constexpr int kUnsetStyle = 1;
  // The unset rule is 2, not a rule value: were it 1 like "evenodd", an
  // element that asked for even-odd would be completed as if it had no rule.
  static constexpr int kUnsetRule = 2;
  static constexpr std::uint32_t kUnsetColorIndex = 10000;
  /// What an unset opacity reads as (see FillOpacity().IsUnset()).
  static constexpr unsigned char kUnsetOpacity = 200;

  void SetFillStyle(int iStyle) { _style = iStyle; }
  int GetFillStyle() const { return _style; }  ///< default kStyleColor
  void SetFillRule(int iRule) { _rule = iRule; }
  int GetFillRule() const { return _rule; }  ///< default kRuleNonZero
  void SetFillColorIndex(std::uint32_t iIndex) { _colorIndex = iIndex; }
  std::uint32_t GetFillColorIndex() const { return _colorIndex; }  ///< default 0 (black)
  void SetFillOpacity(unsigned char iOpacity) { _opacity.Set(iOpacity); }
  unsigned char GetFillOpacity() const { return _opacity.Get(kUnsetOpacity); }  ///< default 255
  /// The opacity with its unset state and the factors waiting on it.
  VyrPrtOpacity& FillOpacity() { return _opacity; }
  const VyrPrtOpacity& FillOpacity() const { return _opacity; }
  /// 0 none (default), 1 linear, 2 radial; the record then holds a
  /// gradient of that kind (the one it held when of the same kind).
  void SetGradientType(int iType) {
    _gradientType = iType;
    _gradient.MatchType(iType);
  }
  int GetGradientType() const { return _gradientType; }
  VyrPrtGradientRecord& GetGradient() { return _gradient; }
  const VyrPrtGradientRecord& GetGradient() const { return _gradient; }
  /// The pattern tile: an image (not owned, null by default) and the two
  /// vectors spanning one tile.
  void SetPattern(VyrPixelImage* ipImage, const VyrMathVector2D& iFirst, const VyrMathVector2D& iSecond);
  VyrPixelImage* GetPatternImage() const { return _pPatternImage; }
  const VyrMathVector2D& GetPatternFirstVector() const { return _patternFirst; }
  const VyrMathVector2D& GetPatternSecondVector() const { return _patternSecond; }
  void SetPatternRefPoint(const VyrMathPoint2D& iPoint) { _patternRefPoint = iPoint; }
  const VyrMathPoint2D& GetPatternRefPoint() const { return _patternRefPoint; }

  bool operator==(const VyrPrtFillAttributes&) const = default;

private:
  int _style = kStyleColor;
  int _rule = kRuleNonZero;
  std::uint32_t _colorIndex = 0;
  VyrPrtOpacity _opacity;
  int _gradientType = 0;
  VyrPrtGradientRecord _gradient;
  VyrPixelImage* _pPatternImage = nullptr;
  VyrMathVector2D _patternFirst;
  VyrMathVector2D _patternSecond;
  VyrMathPoint2D _patternRefPoint;
};

/// How text is set: font, size, weight, style, anchor and spacing.
class VyrPrtTextAttributes {
public:
  static constexpr int kUnsetWeight = 12;
  static constexpr double kUnsetHeight = -1.0;
  static constexpr int kUnsetAnchor = 12;
  static constexpr float kUnsetSlant = -1.0f;
  static constexpr float kUnsetDirection = -1.0f;
  static constexpr double kUnsetExtraSpacing = -1.0;
  static constexpr double kUnsetExpansion = -1.0;
  static constexpr int kUnsetWritingMode = 3;

  static constexpr int kWeightNormal = 26;
  static constexpr int kStyleNormal = 26;
  static constexpr int kAnchorStart = 32;  ///< "start", middle position of its group
  static constexpr double kDefaultHeight = 15.0;

  /// The font is not owned; null by default and when unset.
  void SetFont(VyrFont* ipFont) { _pFont = ipFont; }
  VyrFont* GetFont() const { return _pFont; }
  void SetWeight(int iWeight) { _weight = iWeight; }
  int GetWeight() const { return _weight; }  ///< default kWeightNormal
  void SetHeight(double iHeight) { _height = iHeight; }
  double GetHeight() const { return _height; }  ///< default kDefaultHeight
  void SetAnchor(int iAnchor) { _anchor = iAnchor; }
  int GetAnchor() const { return _anchor; }  ///< default kAnchorStart
  void SetSlant(float iSlant) { _slant = iSlant; }
  float GetSlant() const { return _slant; }  ///< default 0
  void SetDirection(float iDirection) { _direction = iDirection; }
  float GetDirection() const { return _direction; }  ///< default 0
  void SetExtraSpacing(double iSpacing) { _extraSpacing = iSpacing; }
  double GetExtraSpacing() const { return _extraSpacing; }  ///< default 0
  void SetExpansion(double iExpansion) { _expansion = iExpansion; }
  double GetExpansion() const { return _expansion; }  ///< default 1 (no expansion)
  /// 0 lr-tb (default), 1 rl-tb, 2 tb-rl.
  void SetWritingMode(int iMode) { _writingMode = iMode; }
  int GetWritingMode() const { return _writingMode; }
  void SetFontVersion(int iVersion) { _fontVersion = iVersion; }
  int GetFontVersion() const { return _fontVersion; }  ///< default 0
  void SetStyle(int iStyle) { _style = iStyle; }
  int GetStyle() const { return _style; }  ///< default kStyleNormal

  bool operator==(const VyrPrtTextAttributes&) const = default;

private:
  VyrFont* _pFont = nullptr;
  int _weight = kWeightNormal;
  // 15 is also the height the document root sets, so a definition
  // container's untouched text bundle equals the root's inherited one.
  double _height = kDefaultHeight;
  int _anchor = kAnchorStart;
  float _slant = 0.0f;
  float _direction = 0.0f;
  double _extraSpacing = 0.0;
  double _expansion = 1.0;
  int _writingMode = 0;
  int _fontVersion = 0;
  int _style = kStyleNormal;
};

/// One step of a transform list.
struct VyrPrtTransformStep {
  enum Type : int { Translation, ScaleX, ScaleY, Rotation, SkewX, SkewY, Matrix };
  Type type = Translation;
  VyrMathVector2D translation;  ///< Translation
  double scale = 1.0;           ///< ScaleX, ScaleY
  float angle = 0.0f;           ///< Rotation, SkewX, SkewY, in radians
  VyrMath2x2Matrix matrix;      ///< Matrix
  bool operator==(const VyrPrtTransformStep&) const = default;

  // Inline: a transform list makes a few steps an item.
  static VyrPrtTransformStep Translate(const VyrMathVector2D& iOffset) {
    VyrPrtTransformStep step;
    step.translation = iOffset;
    return step;
  }
  /// ScaleX or ScaleY
  static VyrPrtTransformStep Scale(Type iAxis, double iFactor) {
    VyrPrtTransformStep step;
    step.type = iAxis;
    step.scale = iFactor;
    return step;
  }
  /// Rotation, SkewX or SkewY
  static VyrPrtTransformStep Angle(Type iKind, float iAngle) {
    VyrPrtTransformStep step;
    step.type = iKind;
    step.angle = iAngle;
    return step;
  }
  static VyrPrtTransformStep Linear(const VyrMath2x2Matrix& iMatrix) {
    VyrPrtTransformStep step;
    step.type = Matrix;
    step.matrix = iMatrix;
    return step;
  }
};

/// An ordered list of transform steps. The list composes in order, each
/// later step acting inside the coordinate system set up by the earlier
/// ones, as an SVG transform list does: for steps S1 ... Sn a point p maps
/// to S1(S2(...Sn(p))). Copies share the steps until one of them adds a
/// step, and an empty list holds nothing, so a bundle is one pointer.
class VyrPrtTransformAttributes {
public:
  VyrPrtTransformAttributes() = default;
  VyrPrtTransformAttributes(const VyrPrtTransformAttributes& iOther);
  VyrPrtTransformAttributes& operator=(const VyrPrtTransformAttributes& iOther);
  ~VyrPrtTransformAttributes();

  void AddTranslation(const VyrMathVector2D& iOffset);
  void AddScaleX(double iFactor);
  void AddScaleY(double iFactor);
  /// Counter-clockwise in a y-up frame (clockwise on a y-down page), radians.
  void AddRotation(float iAngle);
  /// x += tan(angle) y.
  void AddSkewX(float iAngle);
  /// y += tan(angle) x.
  void AddSkewY(float iAngle);
  /// A linear map: x' = m11 x + m12 y, y' = m21 x + m22 y.
  void AddMatrix(const VyrMath2x2Matrix& iMatrix);
  /// Appends iCount steps in order, growing the list once.
  void Append(const VyrPrtTransformStep* ipSteps, std::size_t iCount);
  /// The same when the list with the steps added composes to a finite map,
  /// which is then kept (GetMatrix gives it without a walk); false and the
  /// list unchanged otherwise.
  bool AppendIfFinite(const VyrPrtTransformStep* ipSteps, std::size_t iCount);

  const std::vector<VyrPrtTransformStep>& GetSteps() const;
  bool IsEmpty() const { return !_pSteps; }
  void Clear();
  /// The composed affine map (identity for an empty list), for points as
  /// column vectors with the translation in the third column. Worked out
  /// once and kept, so asking again costs a copy.
  VyrMath3x3Matrix GetMatrix() const;

  bool operator==(const VyrPrtTransformAttributes& iOther) const { return GetSteps() == iOther.GetSteps(); }

private:
  struct SharedSteps;
  void Push(const VyrPrtTransformStep& iStep);
  // Makes the steps this list's own, with room for iExtra more.
  SharedSteps& Own(std::size_t iExtra);

  SharedSteps* _pSteps = nullptr;  // null when empty
};

/// Blending extension attributes of an element: transfer mode, opacity
/// share and knockout. Remembers which of them were set.
class VyrPrtAdobeAttributes {
public:
  static constexpr int kKnockoutNone = 0, kKnockoutOn = 1, kKnockoutOff = 2;

  void SetBlendingMode(int iMode);
  int GetBlendingMode() const { return _blendingMode; }  ///< default 3 (plain)
  void SetOpacityShare(double iShare);
  double GetOpacityShare() const { return _opacityShare; }  ///< default 0
  void SetKnockout(int iKnockout);
  int GetKnockout() const { return _knockout; }  ///< default kKnockoutNone
  /// True once any setter was called.
  bool IsDefined() const { return _definedMask != 0; }

  bool operator==(const VyrPrtAdobeAttributes&) const = default;

private:
  int _blendingMode = 3;
  double _opacityShare = 0.0;
  int _knockout = kKnockoutNone;
  unsigned _definedMask = 0;
};

/// A hyperlink target: an external URL or the id of an element of the same
/// document, and how the target is shown.
class VyrPrintLinkURI {
public:
  void SetBaseURL(const VyrUnicodeString& iURL) { _baseURL = iURL; }
  const VyrUnicodeString& GetBaseURL() const { return _baseURL; }
  void SetElementId(const VyrUnicodeString& iId) { _elementId = iId; }
  const VyrUnicodeString& GetElementId() const { return _elementId; }
  /// 0 not given (default), 1 new, 2 replace.
  void SetLinkShow(int iShow) { _linkShow = iShow; }
  int GetLinkShow() const { return _linkShow; }

  bool operator==(const VyrPrintLinkURI&) const = default;

private:
  VyrUnicodeString _baseURL;
  VyrUnicodeString _elementId;
  int _linkShow = 0;
};

/// Attributes of a group beyond its paint: the link it carries, if any.
class VyrPrtGroupAttributes {
public:
  /// Stores the link; from then on the group carries a link record.
  void SetLinkURI(const VyrPrintLinkURI& iLink) { _link = iLink; _hasLink = true; }
  /// The stored link, or an empty one.
  const VyrPrintLinkURI& GetLinkURI() const { return _link; }
  bool HasLinkURI() const { return _hasLink; }

  bool operator==(const VyrPrtGroupAttributes&) const = default;

private:
  VyrPrintLinkURI _link;
  bool _hasLink = false;
};
