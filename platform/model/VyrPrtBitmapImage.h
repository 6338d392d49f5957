#pragma once
// The bitmap image element: a pixel image placed at an origin and size.

#include "../image/VyrPixelImage.h"
#include "VyrPrtGraphicPrimitiveElt.h"

/// A bitmap image of the print model: its orientation, its origin (the
/// corner it is drawn from), its size in user units and its pixels, which
/// it holds a reference to (none when the image could not be loaded).
class VyrPrtBitmapImageElt : public VyrPrtGraphicPrimitiveElt {
  VYR_DECLARE_CLASS(VyrPrtBitmapImageElt)
public:
  VyrPrtBitmapImageElt() = default;
  bool Assign(const VyrPrtGraphicPrimitiveElt& iOther) override;

  void SetOrientation(int iOrientation) { _orientation = iOrientation; }
  int GetOrientation() const { return _orientation; }  ///< default 0
  void SetOrigin(const VyrMathPoint2D& iOrigin) { _origin = iOrigin; }
  const VyrMathPoint2D& GetOrigin() const { return _origin; }
  void SetSize(double iWidth, double iHeight) { _width = iWidth; _height = iHeight; }
  double GetWidth() const { return _width; }
  double GetHeight() const { return _height; }
  /// Takes a reference to the image (null drops the one held).
  void SetPixelImage(VyrPixelImage* ipImage) { _sPixelImage = VyrSmartPtr<VyrPixelImage>(ipImage); }
  VyrPixelImage* GetPixelImage() const { return _sPixelImage.Get(); }

private:
  int _orientation = 0;
  VyrMathPoint2D _origin;
  double _width = 0.0;
  double _height = 0.0;
  VyrSmartPtr<VyrPixelImage> _sPixelImage;
};
