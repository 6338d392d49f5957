#pragma once
// The bitmap image element: a pixel image placed at an origin and size.

#include <memory>

#include "../image/VyrPixelImage.h"
#include "VyrPrtGraphicPrimitiveElt.h"

/// A bitmap image of the print model: its orientation, its origin (the
/// corner it is drawn from), its size in user units and its pixels, which
/// it holds a reference to (none when the image could not be loaded), of
/// which a part may be chosen to fill the box.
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
  /// The part of the picture drawn into the box of origin and size, in
  /// pixels from its top left corner; the whole picture by default.
  void SetSourceRect(double iX, double iY, double iWidth, double iHeight);
  /// False (outputs untouched) when the whole picture is drawn.
  bool GetSourceRect(double& oX, double& oY, double& oWidth, double& oHeight) const;

private:
  int _orientation = 0;
  VyrMathPoint2D _origin;
  double _width = 0.0;
  double _height = 0.0;
  VyrSmartPtr<VyrPixelImage> _sPixelImage;
  struct SourceRect {
    double x, y, width, height;
  };
  std::unique_ptr<SourceRect> _pSourceRect;  // out of line: few images are cropped
};
