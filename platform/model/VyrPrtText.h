#pragma once
// Text elements: a text, its nested spans and the runs of character data
// they hold.

#include <memory>

#include "VyrPrtGraphicPrimitiveElt.h"

extern template class VyrPrtSharedBundle<VyrPrtTextAttributes>;

/// What a text's position gives: both coordinates, or only x or only y, the
/// other coordinate being where the text before it ended.
enum VyrPrtTextPositionMode { VyrPrtTextPositionXY = 0, VyrPrtTextPositionX = 1, VyrPrtTextPositionY = 2 };

/// A piece of text with its paint and text attributes. A text element holds
/// either its own string or children: spans (nested text elements) and
/// runs (inline text elements with a string, set after what precedes them
/// unless a character gives them a position of their own). The text bundle is shared with the other
/// elements set alike, and the clipping box is kept out of line because few
/// elements have one.
class VyrPrtTextElt : public VyrPrtNodeTreeElt, public VyrPrtPaintAttributes {
  VYR_DECLARE_CLASS(VyrPrtTextElt)
public:
  VyrPrtTextElt() = default;
  ~VyrPrtTextElt() override;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  /// The element's own string; empty by default.
  void SetText(const VyrUnicodeString& iText) { _text = iText; }
  const VyrUnicodeString& GetText() const { return _text; }
  /// Where the text starts, and which of its coordinates count (a
  /// VyrPrtTextPositionMode); default (0, 0) and both.
  void SetPosition(const VyrMathPoint2D& iPosition, int iMode) { _position = iPosition, _positionMode = iMode; }
  const VyrMathPoint2D& GetPosition() const { return _position; }
  int GetPositionMode() const { return _positionMode; }
  /// An offset from the position, and its mode; default (0, 0) and 0.
  void SetShift(const VyrMathPoint2D& iShift, int iMode) { _shift = iShift, _shiftMode = iMode; }
  const VyrMathPoint2D& GetShift() const { return _shift; }
  int GetShiftMode() const { return _shiftMode; }
  /// 1: the text has no position of its own and follows what precedes it;
  /// default 0.
  void SetPositionUndefined(unsigned char iUndefined) { _positionUndefined = iUndefined; }
  unsigned char PositionUndefined() const { return _positionUndefined; }
  /// 1 for spans and runs, which flow inside their text; default 0.
  void SetInlineDisplay(unsigned char iInline) { _inlineDisplay = iInline; }
  unsigned char InlineDisplay() const { return _inlineDisplay; }
  /// The box the text is clipped to; none by default.
  void SetClippingBox(double iX, double iY, double iWidth, double iHeight);
  /// False (outputs untouched) when no box was set.
  bool GetClippingBox(double& oX, double& oY, double& oWidth, double& oHeight) const;
  /// How far the element's own string moves the pen, in user units, as the
  /// font service measured it (letter spacing included); -1 when it was not
  /// measured (no string, no font or a service that cannot measure).
  void SetAdvance(double iAdvance) { _advance = iAdvance; }
  double GetAdvance() const { return _advance; }
  /// Default: the bundle's defaults.
  void SetTextAttributes(const VyrPrtTextAttributes& iText) { _textAttributes.Set(iText); }
  const VyrPrtTextAttributes& GetTextAttributes() const { return _textAttributes.Get(); }

private:
  struct ClippingBox {
    double x, y, width, height;
  };

  VyrUnicodeString _text;
  VyrMathPoint2D _position;
  VyrMathPoint2D _shift;
  double _advance = -1.0;
  VyrPrtSharedBundle<VyrPrtTextAttributes> _textAttributes;
  std::unique_ptr<ClippingBox> _pClippingBox;
  int _positionMode = 0;
  int _shiftMode = 0;
  unsigned char _positionUndefined = 0;
  unsigned char _inlineDisplay = 0;
};
